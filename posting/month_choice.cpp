/*
 * Lets the operator pick the month to post and confirm it before anything is changed. The list of
 * months is drawn, a number is read from the edited field, and the choice is shown again for a Y,
 * N or Q answer. The result is 1 to 12, or 0 for quitting, which the main program takes as "post
 * nothing".
 */
#include <array>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/field_editor.h"
#include "common/picture.h"
#include "posting/rollup.h"

namespace posting {

namespace {

constexpr std::string_view title = " POSTING THE PAYROLL";
constexpr std::string_view month_prompt = "  WHICH MONTH (1-12)   ";
constexpr std::string_view confirm_prompt = " CORRECT (Y/N)  OR PRESS Q TO QUIT  ";
constexpr int month_column = 5;
constexpr int field_column = 25;

void show_month_list() {
    common::clear_screen();
    common::new_line();
    common::print_line(title);
    common::new_line();
    for (int i = 1; i <= 12; ++i) {
        common::print(common::standard_number(i));
        common::locate(common::cursor_row(), month_column);
        common::print_line(month_abbreviation(i));
    }
}

// The month field, with the month of `today` standing in it as the default; asked again
// on the following lines until the answer is 1 to 12.
int ask_month() {
    for (;;) {
        common::new_line();
        common::print(month_prompt);
        double current = common::decimal_value(common::ctx().today.substr(0, 2));
        common::print(common::standard_number(current, common::Precision::single));
        common::locate(common::cursor_row(), field_column);
        int width = 2, decimals = 0;
        common::edit_field(width, decimals, "Y", "N");
        double m = common::decimal_value(common::ctx().input_text);
        // The range is tested before the fraction is cut off, so 0.5 is refused rather than
        // becoming month 0.
        if (m >= 1 && m <= 12) return static_cast<int>(m);
    }
}

}  // namespace

const std::string& month_abbreviation(int month) {
    static const std::array<std::string, 12> names = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Month 1 is index 0; a month outside 1 to 12, such as 0 or 13, makes at() throw.
    return names.at(static_cast<std::size_t>(month - 1));
}

int choose_month() {
    for (;;) {
        show_month_list();
        int m = ask_month();
        common::clear_screen();
        common::locate(5, 2);
        common::print_line(" " + month_abbreviation(m));
        common::new_line();
        common::print(confirm_prompt);
        for (;;) {
            std::string key = common::wait_key();
            // Leaves only the key loop, so the list is drawn and the month asked again; keys other
            // than N, Q and Y just wait for another.
            if (key == "N" || key == "n") break;
            if (key == "Q" || key == "q") return 0;
            if (key == "Y" || key == "y") return m;
        }
    }
}

}  // namespace posting
