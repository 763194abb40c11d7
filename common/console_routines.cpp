/*
 * Gives the program its access to the one console screen and builds the message row, status corner
 * and pause prompt on top of it. Row 25 is shared: show_message and show_pause_prompt first wipe
 * it through clear_message_line. The colours come from ctx(), so the context must be filled before
 * these routines draw.
 */
#include "common/console_routines.h"

#include <cmath>

#include "common/context.h"
#include "platform/console.h"

namespace common {

namespace {
platform::ScreenBuffer& scr() { return platform::console().screen(); }

constexpr std::string_view pause_prompt = " Press a key to pause or the <Esc> key to quit... ";
constexpr std::string_view continue_prompt = " Press a key to continue... ";
}  // namespace

void locate(int row, int col) { scr().locate(row, col); }
int cursor_row() { return scr().row(); }
int cursor_col() { return scr().col(); }
void show_cursor(bool on) { scr().set_cursor_visible(on); }
void print(std::string_view text) { scr().write(text); }
void print_line(std::string_view text) {
    scr().write(text);
    scr().new_line();
}
void new_line() { scr().new_line(); }
void clear_screen() { scr().clear(); }
unsigned char screen_char(int row, int col) { return scr().char_at(row, col); }
std::string screen_text(int row, int col, int width) {
    std::string out;
    // Stops at the last screen column, so the text can be shorter than `width`.
    for (int c = col; c < col + width && c <= platform::screen_cols; ++c) out += static_cast<char>(scr().char_at(row, c));
    return out;
}
void set_foreground(int value) { scr().set_foreground(value); }
void set_background(int value) { scr().set_background(value); }
void tone(int hz, double ticks) { platform::console().tone(hz, ticks); }
void beep() { platform::console().beep(); }
// Flushes before it blocks, so that a prompt just printed is on view while the program waits.
std::string wait_key() {
    platform::console().flush();
    return platform::console().read_key(true);
}
std::string poll_key() {
    platform::Console& con = platform::console();
    if (con.polls_see_nothing()) return {};
    return con.read_key(false);
}
std::string read_input_line() {
    platform::console().flush();
    return platform::read_line();
}
void flush_screen() { platform::console().flush(); }

// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
// 4.
int round_half_even(double value) { return static_cast<int>(std::nearbyint(value)); }

// A length of 35 gives 21.5 and so column 22; 37 gives 20.5 and column 20.
int message_column(int length) { return round_half_even(39.0 - length / 2.0); }

void set_color(int code) {
    // Foreground first (the low four bits, plus 16 for blinking), then the background.
    int fg = (code - 16 * (code / 16)) + 16 * (code / 128);
    // The background keeps the blink bit: code 158 gives foreground 14 + 16 = 30 and background 9.
    int bg = code / 16;
    set_foreground(fg);
    set_background(bg);
}

// Puts the cursor back but not the colour: the caller is left with color_input and a visible
// cursor.
void clear_message_line() {
    int r = cursor_row(), c = cursor_col();
    set_color(ctx().color_normal);
    locate(25, 1);
    show_cursor(false);
    print(std::string(79, ' '));
    set_color(ctx().color_input);
    locate(r, c);
    show_cursor(true);
    ctx().message_shown = 0;
}

void show_message(std::string_view text) {
    int r = cursor_row(), c = cursor_col();
    clear_message_line();
    set_color(ctx().color_warning);
    locate(25, message_column(static_cast<int>(text.size())));
    show_cursor(false);
    // Must follow clear_message_line, which sets it to 0; edit_field tests it to wipe the message
    // at the next key.
    ctx().message_shown = 1;
    print(" ");
    print(text);
    print(" ");
    tone(1200, 3);
    set_color(ctx().color_input);
    locate(r, c);
    show_cursor(true);
}

void show_status_corner() {
    set_color(ctx().color_normal);
    // A label of 8 characters starts in column 72 and ends in 79.
    locate(1, 80 - static_cast<int>(ctx().data_label.size()));
    print_line(ctx().data_label);
    locate(2, 77);
    print_line(ctx().corner_tag);
}

void show_pause_prompt(int& row, int& col) {
    // Row 0 means no position yet; the caller's own variables are then set to 1, 1.
    if (row == 0) row = col = 1;
    clear_message_line();
    locate(25, 17);
    show_cursor(true);
    print(pause_prompt);
    locate(row, col);
    show_cursor(true);
    set_color(ctx().color_normal);
}

void check_pause(std::string& key) {
    // The common case after a report line: nothing typed, nothing to build.
    if (platform::console().polls_see_nothing()) {
        key.clear();
        return;
    }
    key = platform::console().read_key(false);
    if (key.empty() || key == esc_key) return;
    int r = cursor_row(), c = cursor_col();
    clear_message_line();
    set_color(ctx().color_warning);
    locate(25, 25);
    show_cursor(true);
    print(continue_prompt);
    // Replaces the key that began the pause, so Esc pressed here also reaches the caller as a wish
    // to quit.
    key = wait_key();
    show_pause_prompt(r, c);
}

}  // namespace common
