// The period of a report: a month, a quarter, a half-year or a range of months.
#include "common/console_routines.h"
#include "common/context.h"
#include "common/field_editor.h"
#include "common/picture.h"
#include "taxreports/taxsum.h"

namespace taxreports {

namespace {

constexpr std::string_view invalid_month_text = " INVALID MONTH NUMBER ";

void at_column(int col, std::string_view text) {
    common::locate(common::cursor_row(), col);
    common::print_line(text);
}

// Puts the normal colour back after the message, so the prompt that follows is not drawn in the
// warning colour.
void warn_at(int row, int col, std::string_view text) {
    auto& c = common::ctx();
    common::locate(row, col);
    common::set_color(c.color_warning);
    common::print(text);
    common::set_color(c.color_normal);
    common::beep();
}

// Returns the number as typed, without a range check; the loops in choose_months do the checking
// and ask again.
int ask_month_number(int row, std::string_view prompt) {
    common::locate(row, 5);
    common::print(prompt);
    int width = 2, decimals = 0;
    common::edit_field(width, decimals, "Y", "N");
    return static_cast<int>(common::decimal_value(common::ctx().input_text));
}

// Sets first_month and last_month for both the single month and the range; a single month is a
// range with equal ends.
void choose_months(ReportSettings& s, bool range) {
    common::clear_screen();
    common::locate(2, 16);
    common::show_cursor(false);
    common::print(" PAYROLL REPORTS  -  MONTH SELECTION ");
    // Month k stands on row 3 + k, so January is on row 4 and December on row 15, clear of the
    // prompts from row 18 down.
    for (int k = 1; k <= 12; ++k) {
        common::locate(3 + k, 25);
        common::print(common::format_picture("##", k) + " - " + std::string(month_names[static_cast<std::size_t>(k)]));
    }
    for (;;) {
        s.first_month = ask_month_number(18, range ? "Enter the number for the first month of the report  "
                                                   : "  Enter the number for the month of the report  ");
        if (s.first_month >= 1 && s.first_month <= 12) break;
        // Row 20 is also where the last month is asked for; that longer prompt later covers this
        // warning.
        warn_at(20, 5, invalid_month_text);
    }
    if (!range) {
        s.last_month = s.first_month;
        return;
    }
    for (;;) {
        s.last_month = ask_month_number(20, "Enter the number for the last month of the report   ");
        // Blanks columns 5 to 76 before the new answer is judged. The two warnings differ in
        // length, and the end of the longer one would otherwise stay behind the shorter.
        common::locate(22, 5);
        common::print(std::string(72, ' '));
        // first_month is already within 1 to 12, so this test also catches a last month of 0 and
        // only the upper limit is left to check. With first month 9, a 3 gets the order message
        // and a 13 the invalid number message.
        if (s.first_month > s.last_month)
            warn_at(22, 5, " LAST MONTH MUST BE GREATER THAN OR EQUAL TO FIRST MONTH ");
        else if (s.last_month > 12)
            warn_at(22, 5, invalid_month_text);
        else
            return;
    }
}

void choose_quarter(ReportSettings& s) {
    common::print_line("Q");
    common::new_line();
    common::new_line();
    at_column(27, " Select the quarter number ");
    common::new_line();
    at_column(24, " 1 - January, February, March ");
    at_column(24, " 2 - April, May, June ");
    at_column(24, " 3 - July, August, September ");
    at_column(24, " 4 - October, November, December ");
    common::new_line();
    common::locate(common::cursor_row(), 22);
    common::print(" Press the number of your choice...");
    int q = read_choice_key("1234") - '0';
    // Quarter 3 gives 3 * 3 - 2 = 7 and 3 * 3 = 9, July to September.
    s.first_month = 3 * q - 2;
    s.last_month = 3 * q;
}

void choose_half(ReportSettings& s) {
    common::print_line("S");
    common::new_line();
    common::new_line();
    common::print(" Press 1 for the first half of the year or 2 for the second half (1 or 2) ? ");
    bool first = read_choice_key("12") == '1';
    s.first_month = first ? 1 : 7;
    s.last_month = first ? 6 : 12;
}

}  // namespace

// Needs settings.choice to be set already. Each branch leaves 1 <= first_month <= last_month <=
// 12.
void choose_period(TaxSum& t) {
    auto& c = common::ctx();
    ReportSettings& s = t.settings;
    common::set_color(c.color_normal);
    common::clear_screen();
    common::locate(2, 32);
    common::show_cursor(false);
    common::print_line(" PAYROLL REPORTS ");
    std::string type_line = " TYPE OF DEDUCTION = " + t.type_name(s.choice_number()) + " ";
    // Centres the line around column 40: 30 characters start at column 25. An odd length gives a
    // half, which goes to the even column, so 31 characters (24.5) start at 24.
    at_column(common::round_half_even(40 - static_cast<double>(type_line.size()) / 2), type_line);
    common::new_line();
    at_column(28, " M - Monthly ");
    at_column(28, " Q - Quarterly ");
    at_column(28, " S - Semi-annual ");
    at_column(28, " R - Range of months ");
    common::new_line();
    common::locate(common::cursor_row(), 22);
    common::print(" Press the letter of your choice...");
    char kind = read_choice_key("MQSR");
    // The key's character code becomes the enum value directly, so the values of PeriodKind have
    // to match these four letters.
    s.period_kind = static_cast<PeriodKind>(kind);
    switch (kind) {
        case 'M': choose_months(s, false); break;
        case 'R': choose_months(s, true); break;
        case 'Q': choose_quarter(s); break;
        case 'S': choose_half(s); break;
    }
    common::set_color(c.color_normal);
    common::clear_screen();
}

}  // namespace taxreports
