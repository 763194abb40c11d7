// The payroll cash in/out register ("CASH"): the account's cash movements other than
// checks, kept in CASH.PAY in the order entered. A small menu enters transactions or
// lists them with a running balance on the screen, the printer or a disk file.
#include <string>
#include <string_view>
#include <utility>

#include "checkbook/jobs.h"
#include "checkbook/places.h"
#include "common/console_routines.h"
#include "common/context.h"
#include "common/field_editor.h"
#include "common/picture.h"
#include "common/program.h"
#include "common/report_device.h"
#include "datafiles/checks.h"
#include "datafiles/record_file.h"

namespace checkbook {

namespace {

using common::ctx;
using datafiles::CashTransaction;
using datafiles::Record;
using datafiles::RecordFile;

// Each place number is an offset from the job's base, so that opening, appending and listing are
// told apart when a step is reported.
constexpr int place_open = place::cash_register + 10;
constexpr int place_append = place::cash_register + 20;
constexpr int place_listing = place::cash_register + 30;

constexpr std::string_view item_labels[] = {
    "  1.  Transaction date ................... ", "  2.  Transaction type (I=in, O=out) ..... ",
    "  3.  Amount of transaction .............. ", "  4.  To or From whom .................... ",
    "  5.  Purpose of transaction ............. ",
};
// Has to equal the number of entries in item_labels: write_form goes by the labels, while the
// first questions and the change prompt go by this count. A sixth item also needs its own case in
// ask_item.
constexpr int item_count = 5;
// The labels are 43 characters wide, so a value starts right after its label.
constexpr int value_col = 44;
// Matches the line ends of write_form, which puts an empty line before each label: item 1 is on
// row 4, item 5 on row 12.
constexpr int item_row(int item) { return 2 * item + 2; }

constexpr std::string_view amount_picture = "####,###.##";
// The heading's column titles and rules: one line on paper, two on the screen, where
// the second half starts at column 23.
constexpr std::string_view titles_left = "DATE      IN / OUT  TO OR FROM WHOM                 ";
// The left half is 52 characters wide, so on paper this half starts at column 53, with the amount
// at 85 and the balance at 98. list_transactions writes to these same columns.
constexpr std::string_view titles_right = "PURPOSE                              AMOUNT      BALANCE";
constexpr std::string_view rules_left = "--------  --------  ------------------------------  ";
constexpr std::string_view rules_right = "------------------------------  -----------  -----------";
// The screen columns of the second line follow from this value: purpose at 23, amount at 23 + 32 =
// 55, balance at 23 + 45 = 68. list_transactions has them as plain numbers, so both places must
// change together.
constexpr int screen_second_line_col = 23;

bool is_cash_in(std::string_view type) { return type == datafiles::cash_type::cash_in; }

// Runs the menu and holds what its two choices share: the open cash file and the wording of the
// entry question. Entering and listing both return to the menu; only Q leaves, through hand_back.
class CashRegister {
public:

    [[noreturn]] void run() {
        for (;;) {
            // Back at the menu the entry question starts over with "a transaction" instead of
            // "another transaction".
            repeat_ = "Y";
            // The same file object is opened again on each pass through the menu, so it is closed
            // first.
            file_.close();
            common::guarded(place_open, [&] {
                file_.open(std::string(CashTransaction::file_name), CashTransaction::length);
            });
            show_menu();
            const auto& c = ctx();
            // Keys other than the three letters are ignored without redrawing the menu. After E or
            // L the outer loop reopens the file and shows the menu again.
            for (bool chosen = false; !chosen;) {
                const std::string key = common::wait_key();
                if (key == "E" || key == "e") {
                    show_choice("E");
                    enter_transactions();
                    chosen = true;
                } else if (key == "L" || key == "l") {
                    show_choice("L");
                    list_transactions();
                    chosen = true;
                } else if (key == "Q" || key == "q") {
                    common::set_color(c.color_normal);
                    hand_back();
                }
            }
        }
    }

private:
    // Leaves the cursor right behind the prompt, which is where show_choice writes the chosen
    // letter.
    void show_menu() {
        common::set_color(ctx().color_normal);
        common::clear_screen();
        common::new_line();
        common::print_line(" PAYROLL CASH IN/OUT REGISTER ");
        common::new_line();
        common::print_line(" E - Enter transactions ");
        common::print_line(" L - List transactions ");
        common::new_line();
        common::print_line(" Q - Quit this option ");
        common::new_line();
        common::show_cursor(true);
        common::new_line();
        common::print(" Press the letter of your choice...");
    }

    void show_choice(std::string_view letter) {
        common::set_color(ctx().color_highlight);
        common::print(letter);
        common::set_color(ctx().color_normal);
    }

    // --- entry ---
    void enter_transactions() {
        // One pass makes one record. It reaches the file only after the operator ends the change
        // prompt with 0, so until then every item can still be corrected.
        for (;;) {
            common::new_line();
            common::new_line();
            common::show_cursor(true);
            // Reads " Enter a transaction" at first and " Enter another transaction" once one has
            // been appended.
            common::print(std::string(" Enter a") + (repeat_ == "N" ? "nother" : "") + " transaction (Y or N) ? ");
            if (!yes_or_no()) return;
            Record t(CashTransaction::length);
            write_form();
            for (int item = 1; item <= item_count; ++item) ask_item(t, item);
            for (;;) {
                common::locate(15, 1);
                common::print(" Enter the number to change (0=Quit)   0 ");
                // Column 40 is where the printed 0 stands, so the field opens on it.
                common::locate(15, 40);
                int width = 1, decimals = 0;
                common::edit_field(width, decimals, "Y", "N");
                // A blank field also gives 0 and so ends the changes.
                const double item = common::decimal_value(ctx().input_text);
                if (item == 0) break;
                // A number from 6 to 9 matches no item, and the prompt simply comes back.
                for (int i = 1; i <= item_count; ++i)
                    if (item == i) ask_item(t, i);
            }
            common::new_line();
            common::new_line();
            common::guarded(place_append, [&] { file_.append(t); });
            repeat_ = "N";
        }
    }

    void write_form() {
        common::set_color(ctx().color_normal);
        common::clear_screen();
        common::new_line();
        common::print_line(" PAYROLL CASH IN/OUT TRANSACTIONS ");
        for (std::string_view label : item_labels) {
            common::new_line();
            common::print_line(label);
        }
        // Today's date is written where ask_item opens the field for item 1; the other items start
        // without a value.
        common::locate(item_row(1), value_col);
        common::print(ctx().today);
    }

    // Asks one item at its row and stores the answer in the record. It serves both the first round
    // of questions and later changes.
    void ask_item(Record& t, int item) {
        // Returns a copy of the answer, because the next edit_field replaces the shared
        // input_text.
        auto edit = [&](int width, int decimals, std::string_view numeric, std::string_view upper) {
            common::locate(item_row(item), value_col);
            common::edit_field(width, decimals, numeric, upper);
            return ctx().input_text;
        };
        switch (item) {
            case 1: t.set(CashTransaction::transaction_date, edit(8, 0, "N", "N")); break;
            case 2: {
                std::string type;
                // Asked again until the answer is one of the two types, so a blank is not accepted
                // either.
                do {
                    type = edit(1, 0, "N", "Y");
                } while (type != datafiles::cash_type::cash_in && type != datafiles::cash_type::cash_out);
                t.set(CashTransaction::transaction_type, type);
                break;
            }
            // The amount is stored as typed, without regard to the type. The listing applies the
            // direction: an "O" record of 50.00 holds 50.00 and lowers the balance by 50.00.
            case 3: t.set(CashTransaction::amount, common::decimal_value(edit(10, 2, "Y", "N"))); break;
            case 4: t.set(CashTransaction::to_or_from_whom, edit(30, 0, "N", "N")); break;
            case 5: t.set(CashTransaction::purpose, edit(30, 0, "N", "N")); break;
            default: break;
        }
    }

    // --- listing ---
    void list_transactions() {
        const auto& c = ctx();
        const int records = file_.count();
        if (records == 0) {
            common::show_cursor(true);
            common::new_line();
            common::new_line();
            common::set_color(c.color_warning);
            common::print(" NO TRANSACTIONS ");
            common::set_color(c.color_normal);
            common::new_line();
            common::new_line();
            common::new_line();
            common::print(press_return_text);
            // The menu clears the screen as soon as this method returns, so the wait keeps the
            // message readable.
            common::read_input_line();
            return;
        }
        common::new_line();
        common::new_line();
        common::new_line();
        // The device's own steps are reported under the listing's place.
        common::current_place() = place_listing;
        const std::string device = common::choose_screen_or_printer();
        common::ReportDevice dev;
        dev.open(device);
        dev.send_setup(common::ReportWidth::wide);
        dev.show_report_screen();

        // The balance is not kept in the file but built up from 0 in record order: 500.00 in and
        // then 120.00 out show 500.00 and 380.00.
        double balance = 0;
        dev.page = 0;
        dev.page_length = page_length;
        heading(dev);
        for (int n = 1; n <= records; ++n) {
            const Record t = file_.read(n);
            const double amount = t.get(CashTransaction::amount);
            const bool cash_in = is_cash_in(t.get(CashTransaction::transaction_type));
            // Any type but "I" read from the file takes money out.
            balance += cash_in ? amount : -amount;
            dev.write_at(1, t.get(CashTransaction::transaction_date));
            dev.write_at(11, cash_in ? "CASH IN" : "CASH OUT");
            dev.write_at(21, t.get(CashTransaction::to_or_from_whom));
            // The screen is too narrow for the whole entry, so purpose, amount and balance go to a
            // second line there.
            if (dev.is_screen()) {
                dev.line_end();
                dev.write_at(23, t.get(CashTransaction::purpose));
                dev.write_at(55, common::format_picture(amount_picture, amount));
                dev.write_at(68, common::format_picture(amount_picture, balance));
            } else {
                dev.write_at(53, t.get(CashTransaction::purpose));
                dev.write_at(85, common::format_picture(amount_picture, amount));
                dev.write_at(98, common::format_picture(amount_picture, balance));
            }
            dev.line_end();
            // heading leaves the count at 6, so on paper the 53rd transaction brings it to 59,
            // past page_length (58), and a new page begins if more follow.
            dev.line += 1;
            // No heading may stand alone on a page after the last transaction.
            if (!dev.is_screen() && dev.line > page_length && n != records) heading(dev);
            // An interrupted listing leaves only the loop; the closing steps below still run.
            if (dev.interrupted(1)) break;
        }
        common::clear_message_line();
        dev.end_report(common::ReportWidth::wide, common::ReportEnd::cash_listing);
        dev.close();
    }

    // Starts a page on paper, or just writes the titles on the screen, and resets the line count
    // that the page break depends on.
    void heading(common::ReportDevice& dev) {
        const bool paper = !dev.is_screen();
        if (paper) {
            dev.new_page();
            dev.line_end();
            dev.line_end();
        }
        dev.write("PAYROLL CASH IN/OUT REGISTER LISTING");
        dev.write_at(60, ctx().today);
        if (paper) dev.write_at(101, "PAGE" + common::format_picture("###", dev.page));
        dev.line_end();
        dev.line_end();
        // The first pass writes the column titles, the second the rules beneath them.
        for (auto [left, right] : {std::pair{titles_left, titles_right}, std::pair{rules_left, rules_right}}) {
            dev.write(left);
            if (paper) {
                dev.write(right);
            } else {
                dev.line_end();
                dev.write_at(screen_second_line_col, right);
            }
            dev.line_end();
        }
        // Both layouts use six lines. Paper has two empty lines, the title, an empty line, titles
        // and rules; the screen has the title, an empty line, and two lines each for titles and
        // rules.
        dev.line = 6;
    }

    RecordFile file_;
    // "N" once a transaction has been appended since the menu was last shown; it affects only the
    // wording of the question.
    std::string repeat_ = "Y";
};

}  // namespace

// This job needs nothing from the shared state, and run does not return: the program is handed
// back from inside the menu.
void cash_register(Checkbook&) { CashRegister().run(); }

}  // namespace checkbook
