/*
 * Edits one field directly on the screen and shows numbers in a picture just wide enough for them.
 * The screen cells are the edit buffer: edit_field tracks only the cursor position, each key
 * changes the cells by printing, and field_text reads them back on Enter. The caller puts the
 * cursor on the field's first column beforehand and finds the result in ctx().input_text. A
 * numeric entry is also converted, printed through fitted_picture and read back, so the caller
 * gets the number as shown.
 */
#include "common/field_editor.h"

#include <cmath>
#include <string>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/picture.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace common {

namespace {

constexpr std::string_view numbers_only_text = "NUMBERS ONLY, PLEASE.  TRY AGAIN...";

// The field's characters as the screen shows them, always `width` of them.
std::string field_text(int row, int col, int width) {
    // screen_text stops at column 80, so the missing cells are filled with blanks: width 10 at
    // column 75 reads 6 and adds 4.
    std::string text = screen_text(row, col, width);
    text.resize(static_cast<std::size_t>(width > 0 ? width : 0), ' ');
    return text;
}

// Puts the cursor on `pos`; a cursor just right of a field that ends in column 80
// stands on column 80, the last place the screen has.
void place(int row, int pos) { locate(row, pos > platform::screen_cols ? platform::screen_cols : pos); }

// Judges one character without regard to its place in the number.
bool is_numeric_key(char ch) { return (ch >= '0' && ch <= '9') || ch == ' ' || ch == '-' || ch == '.'; }

std::string fitted_text(double value, int decimals) { return format_picture(fitted_picture(value, decimals), value); }

}  // namespace

std::string fitted_picture(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    // The picture is fitted to the value as it will be shown, rounded: 99.7 with no
    // places is 100 and needs three positions, not the two of 99.7.
    std::string places = decimals > 0 ? "." + std::string(static_cast<std::size_t>(decimals), '#') : "";
    // Forty positions leave ample room for the digits, and fabs keeps the sign out of the count.
    double rounded = decimal_value(format_picture(std::string(40, '#') + places, std::fabs(value)));
    // -0.3 with no places rounds to 0 and gets no position for a sign.
    bool negative = value < 0 && rounded != 0;
    std::string picture = "#";
    double power = 10;
    // Adds a position for each power of ten reached, up to 13 in all. For -12.5 with one place:
    // "#", one more for 10, one for the sign, then ".#", giving "###.#".
    for (int k = 1; k <= 12; ++k, power *= 10)
        if (power <= rounded) picture += '#';
    if (negative) picture += '#';
    return picture + places;
}

void show_fitted_number(double& value, int& decimals) {
    int r = cursor_row(), c = cursor_col();
    std::string text = fitted_text(value, decimals);
    print(text);
    locate(r, c);
    // Read back from the screen, so input_text holds what is displayed there.
    ctx().input_text = field_text(r, c, static_cast<int>(text.size()));
}

void edit_field(int& width, int& decimals, std::string_view numeric_flag, std::string_view upper_flag) {
    SharedContext& c = ctx();
    const bool numeric = numeric_flag == "Y";
    const bool upper = upper_flag == "Y";

    set_color(c.color_input);
    const int r = cursor_row(), first = cursor_col();
    const int last = first + width - 1;
    // Width 5 at column 10 gives last 14 and past 15. `pos` runs from first to past; at past the
    // field is full.
    const int past = first + width;  // just right of the field

    show_cursor(false);
    // The brackets stand outside the field and are left out where the screen has no column for
    // them.
    if (first > 1) {
        locate(r, first - 1);
        print("[");
    }
    if (past <= platform::screen_cols) {
        locate(r, past);
        print("]");
    }
    locate(r, first);

    c.input_text = field_text(r, first, width);
    if (numeric && width > 0) {
        // The zero must be put in before the loop below, which would never end on an all-blank
        // text. The loop moves leading blanks to the end: "  42 " becomes "42   ".
        if (c.input_text.find_first_not_of(' ') == std::string::npos)
            c.input_text = "0" + std::string(static_cast<std::size_t>(width - 1), ' ');
        while (c.input_text[0] == ' ') c.input_text = c.input_text.substr(1) + " ";
    }
    print(c.input_text);
    locate(r, first);
    show_cursor(true);

    int pos = first;
    for (;;) {
        std::string key = wait_key();
        // A message stays up until the next key, whichever it is.
        if (c.message_shown == 1) clear_message_line();
        if (platform::keys::is_extended(key)) {
            int scan = platform::keys::scan_code(key);
            if (scan == platform::keys::scan_left) {
                if (pos > first) --pos;
            } else if (scan == platform::keys::scan_right) {
                if (pos < last) ++pos;
            } else if (scan == platform::keys::scan_home) {
                pos = first;
            } else if (scan == platform::keys::scan_end) {
                // Just after the last non-blank character, or on the last column when
                // that column is filled (blanks before it do not pull the cursor back).
                pos = last;
                // With "AB" in columns 10 and 11 of a field ending in 14, the cursor goes back
                // from 14 to 12; in a blank field it goes to the first column.
                if (screen_char(r, last) == ' ')
                    while (pos > first && screen_char(r, pos - 1) == ' ') --pos;
            } else if (scan == platform::keys::scan_ins) {
                if (pos <= last) {
                    std::string text = field_text(r, pos, last - pos + 1);
                    locate(r, pos);
                    // Opens a blank at the cursor and drops the last character: "ABCD" with the
                    // cursor on B becomes "A BC".
                    print(" " + text.substr(0, text.size() - 1));
                }
            } else if (scan == platform::keys::scan_del) {
                if (pos <= last) {
                    std::string text = field_text(r, pos, last - pos + 1);
                    locate(r, pos);
                    // Closes the gap from the right: "ABCD" with the cursor on B becomes "ACD ".
                    print(text.substr(1) + " ");
                }
            }
            // Printing has moved the screen cursor, so it is set from `pos` again.
            place(r, pos);
            continue;
        }
        if (key.size() != 1) continue;
        char ch = key[0];
        if (ch == platform::keys::ctrl('D')) {
            locate(r, first);
            print(std::string(static_cast<std::size_t>(width > 0 ? width : 0), ' '));
            pos = first;
        } else if (ch == platform::keys::ctrl('E')) {
            // Blanks from the cursor to the end of the field and leaves `pos` alone.
            if (pos <= last) {
                locate(r, pos);
                print(std::string(static_cast<std::size_t>(last - pos + 1), ' '));
            }
        } else if (ch == platform::keys::enter) {
            break;
        } else if (ch == platform::keys::bksp) {
            if (pos > first) {
                --pos;
                locate(r, pos);
                // Blanks the cell only; the text to its right does not move up.
                print(" ");
            }
        } else {
            if (pos >= past) continue;
            // Comes before the test for printable characters, so in a numeric field a control key
            // such as Esc also brings up the message.
            if (numeric && !is_numeric_key(ch)) {
                show_message(numbers_only_text);
                continue;
            }
            if (upper && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
            if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7E) continue;
            place(r, pos);
            // Typing overwrites the cell; room for an insertion has to be made with Ins.
            print(std::string(1, ch));
            ++pos;
            if (pos > platform::screen_cols) continue;  // the screen keeps its cursor past column 80
        }
        place(r, pos);
    }

    // Accept.
    if (first > 1) {
        locate(r, first - 1);
        set_color(c.color_normal);
        print(" ");
    }
    set_color(c.color_normal);
    if (past <= platform::screen_cols) {
        locate(r, past);
        print(" ");
    }
    // Must be read before the blanks below wipe the field.
    c.input_text = field_text(r, first, width);
    locate(r, first);
    set_color(c.color_highlight);
    print(std::string(static_cast<std::size_t>(width > 0 ? width : 0), ' '));
    locate(r, first);
    if (!numeric) {
        print(c.input_text);
    } else {
        double value = decimal_value(c.input_text);
        print(fitted_text(value, decimals));
        locate(r, first);
        // A field of 8 holding "7.256" with two places ends as "7.26" and four blanks.
        c.input_text = field_text(r, first, width);
    }
    set_color(c.color_normal);
}

}  // namespace common
