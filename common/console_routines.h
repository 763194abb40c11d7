// The small screen routines that give every program the suite's one look: colours,
// the message line on row 25, the status corner of the menus and the pause prompt.
#pragma once
#include <string>
#include <string_view>

#include "platform/console.h"

namespace common {

// --- thin access to the console, so that program code never reaches the platform ---
void locate(int row, int col);
int cursor_row();
int cursor_col();
void show_cursor(bool on);
void print(std::string_view text);       // no line end
void print_line(std::string_view text);  // text, then a line end
void new_line();
void clear_screen();
unsigned char screen_char(int row, int col);
std::string screen_text(int row, int col, int width);
void set_foreground(int value);  // 0-31, 16 and more blink
void set_background(int value);
void tone(int hz, double ticks);
void beep();
std::string wait_key();  // waits for a key
std::string poll_key();  // "" when no key is waiting
std::string read_input_line();
void flush_screen();

// --- the routines of the common library ---
void set_color(int code);
void clear_message_line();
void show_message(std::string_view text);
void show_status_corner();
void show_pause_prompt(int& row, int& col);
void check_pause(std::string& key);
// check_pause, true when the key it took is Esc: what a report asks after each line.
// Inline for the common case that nothing was typed.
inline bool check_pause_escaped();

// The column at which show_message starts a text of `length` characters.
int message_column(int length);
// Rounds halves to the even integer, as the suite's column arithmetic does.
int round_half_even(double value);

inline const std::string esc_key(1, 27);

inline bool check_pause_escaped() {
    if (platform::console().polls_see_nothing()) return false;
    std::string key;
    check_pause(key);
    return key == esc_key;
}

}  // namespace common
