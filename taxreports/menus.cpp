// The main menu and the menus after it: the kind of report, its deduction categories,
// the separation by school, the settings each choice implies, and the period.
#include <cctype>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/field_editor.h"
#include "common/picture.h"
#include "common/program.h"
#include "datafiles/deductions.h"
#include "taxreports/taxsum.h"
#include "taxreports/wage_settings.h"

namespace taxreports {

// Loops until a key from allowed arrives and returns it in upper case, so callers compare with
// capitals only, and allowed itself has to be written in capitals. A refused key only beeps and
// nothing is echoed; callers that want the letter on the screen print it themselves. With
// esc_as_z, Esc comes back as 'Z' before allowed is consulted.
char read_choice_key(std::string_view allowed, bool esc_as_z) {
    for (;;) {
        std::string key = common::wait_key();
        if (esc_as_z && key == common::esc_key) return 'Z';
        if (key.size() == 1) {
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values, which a plain char above 127 can have.
            char c = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
            if (allowed.find(c) != std::string_view::npos) return c;
        }
        common::beep();
    }
}

namespace {

// Moves only the column and keeps the current row, so successive calls write one line below the
// other.
void at_column(int col, std::string_view text) {
    common::locate(common::cursor_row(), col);
    common::print_line(text);
}

// Returns the report choice, or 'Z' to quit.
char main_menu(const TaxSum& t) {
    auto& c = common::ctx();
    common::set_color(c.color_normal);
    common::clear_screen();
    common::locate(2, 20);
    common::show_cursor(false);
    common::print_line(" FEDERAL AND STATE PAYROLL REPORTS ");
    common::new_line();
    // The 0 comes last, so the "other" choice is shown below the seven fixed ones.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 0})
        at_column(28, common::format_picture("##", i) + " - " + t.type_name(i) + " ");
    common::new_line();
    at_column(28, " Z - Quit payroll reports ");
    common::new_line();
    common::locate(common::cursor_row(), 24);
    common::print(" Press the number of your choice...");
    return read_choice_key("01234567Z", true);
}

// The number typed into a numeric field of `width` at the cursor.
int ask_number(int width) {
    int decimals = 0;
    common::edit_field(width, decimals, "Y", "Y");
    // The editor leaves the typed text in the shared context, so it has to be read here before
    // another field is edited. The cast drops any fraction.
    return static_cast<int>(common::decimal_value(common::ctx().input_text));
}

// The refusal when the chosen type has no category; the caller goes back to the menu.
void no_category_of_type() {
    auto& c = common::ctx();
    common::new_line();
    common::set_color(c.color_warning);
    common::print(" ERROR!!! ");
    common::set_color(c.color_normal);
    common::print_line("  There is no deduction category of that type. ");
    common::locate(common::cursor_row(), 12);
    common::print(press_return_text);
    common::read_input_line();
}

// Choice "0": false when DEDCONT.CAT has no category of type 0, where no answer could
// ever be accepted; the operator gets the refusal of the other types instead of a
// question without a way out.
bool choose_other_category(TaxSum& t) {
    // Lists the categories of type 0 and stores the one picked as the only entry of
    // settings.categories.
    common::clear_screen();
    common::new_line();
    int on_line = 0, listed = 0;
    for (int n = 1; n <= t.category_count; ++n) {
        // category_settings is indexed from 1 by category number, the same number that reads the
        // record from categories, so it needs category_count + 1 elements.
        if (t.category_settings[static_cast<std::size_t>(n)].category_type != 0) continue;
        std::string name = common::guarded(210, [&] { return t.categories.read(n); })
                               .get(datafiles::CategoryRecord::category_name);
        common::print(common::format_picture("#####", n) + "-" + name);
        ++listed;
        // Three names go on a line. With 7 names the counter ends at 1, and the check after the
        // loop closes that unfinished line; with 6 it ends at 0 and no extra line is written.
        if (++on_line == 3) {
            common::new_line();
            on_line = 0;
        }
    }
    if (on_line > 0) common::new_line();
    if (listed == 0) {
        no_category_of_type();
        return false;
    }
    for (;;) {
        common::locate(23, 2);
        common::print(" Enter the deduction number for the report   ");
        int n = ask_number(3);
        // The range test has to come first, because it keeps a typed number such as 0 or 999 from
        // being used as an index. A refused number gives no message; the question is simply asked
        // again in the same place.
        if (n >= 1 && n <= t.category_count && t.category_settings[static_cast<std::size_t>(n)].category_type == 0) {
            t.settings.categories = {n};
            return true;
        }
    }
}

// The S/C question after a report's title; true for separated.
bool ask_separation(std::string_view title) {
    common::clear_screen();
    common::new_line();
    common::print_line(title);
    common::new_line();
    common::print_line(" S = Separated by school ");
    common::print_line(" C = Combined into one report ");
    common::new_line();
    common::print(" Press the letter of your choice...");
    return read_choice_key("SC") == 'S';
}

// Choices "1" to "5": false when the type has no category (back to the main menu).
bool choose_typed_categories(TaxSum& t, char key) {
    auto& c = common::ctx();
    // The menu digit is itself the category type: key '3' gives type 3. This holds only for digit
    // keys, so 'Z' must be handled before the call.
    int type = key - '0';
    // Echoes the choice behind the main menu's prompt. The screen is not cleared here, so the list
    // continues below the menu.
    common::print_line(std::string(1, key));
    common::new_line();
    common::set_color(c.color_highlight);
    at_column(20, "NUM  CATEGORY");
    common::set_color(c.color_normal);
    std::vector<int> listed;
    for (int n = 1; n <= t.category_count; ++n) {
        if (t.category_settings[static_cast<std::size_t>(n)].category_type != type) continue;
        std::string name = common::guarded(220, [&] { return t.categories.read(n); })
                               .get(datafiles::CategoryRecord::category_name);
        at_column(20, common::format_picture("###", n) + "  " + name);
        listed.push_back(n);
    }
    if (listed.empty()) {
        no_category_of_type();
        return false;
    }
    // With a single category there is nothing to choose, so it is taken without a question.
    if (listed.size() == 1) {
        t.settings.categories = listed;
        return true;
    }
    common::locate(common::cursor_row(), 15);
    common::print(" Include all of the above deductions (Y or N) ? ");
    if (read_choice_key("YN") == 'Y') {
        t.settings.categories = listed;
        return true;
    }
    common::print_line("N");
    common::new_line();
    constexpr std::string_view question = " Enter the deduction category number to use   ";
    common::print(question);
    for (;;) {
        // The row is noted before the field is edited, so that a refusal can rewrite the question
        // on the same line instead of moving down the screen.
        int row = common::cursor_row();
        int n = ask_number(2);
        // Only numbers from the list just shown are accepted; an existing category of another type
        // is refused like one that does not exist.
        for (int l : listed)
            if (l == n) {
                t.settings.categories = {n};
                return true;
            }
        common::locate(row, 1);
        common::set_color(c.color_warning);
        common::print("     INVALID NUMBER! ");
        common::set_color(c.color_normal);
        common::print(question);
    }
}

}  // namespace

bool run_menus(TaxSum& t) {
    auto& c = common::ctx();
    for (;;) {
        // Being created inside the loop, it drops whatever a refused choice had set in the pass
        // before.
        ReportSettings s;  // the initial settings of every pass
        char key = main_menu(t);
        if (key == 'Z') {
            t.settings = s;
            t.settings.quit = true;
            return false;
        }
        s.choice = key;
        // Stored before the switch because the category functions write into t.settings; copying s
        // afterwards would wipe their result.
        t.settings = s;
        ReportSettings& r = t.settings;
        switch (key) {
            case '0':
                // This continue belongs to the for loop, not the switch: a refusal skips the
                // period question and shows the main menu again.
                if (!choose_other_category(t)) continue;
                // With one school the && stops early, so the question is not asked and the report
                // is not separated.
                r.separated = c.school_count > 1 && ask_separation(" OTHER DEDUCTIONS REPORT ");
                break;
            case '1':
            case '2':
                // Types 1 and 2 share one layout, separated and with totals only, whatever the
                // number of schools and without asking.
                if (!choose_typed_categories(t, key)) continue;
                r.separated = true;
                r.totals_only = true;
                break;
            case '3':
                if (!choose_typed_categories(t, key)) continue;
                r.separated = c.school_count > 1 && ask_separation(" SOCIAL SECURITY REPORT ");
                break;
            case '4':
                if (!choose_typed_categories(t, key)) continue;
                r.fte_column = true;
                break;
            case '5':
                if (!choose_typed_categories(t, key)) continue;
                r.hours_column = true;
                break;
            case '6':
                // Choices 6 and 7 pick no deduction category; their settings go into
                // t.wage_settings, which the fresh ReportSettings does not reset.
                r.employee_row = r.employer_row = false;
                workmans_comp_settings(t.wage_settings);
                break;
            case '7':
                unemployment_settings(t.wage_settings);
                break;
        }
        // Reached by every accepted choice, and only after settings.choice is stored, since the
        // period screen shows the type name.
        choose_period(t);
        return true;
    }
}

}  // namespace taxreports
