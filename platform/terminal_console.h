// The console on a real terminal: termios raw input, ANSI/VT output of the changed
// cells only, code page 437 shown as UTF-8, the terminal given back on every exit path.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/console.h"

namespace platform {

// Takes the terminal on standard input and output; the caller has checked both are
// terminals.
std::unique_ptr<Console> make_terminal_console();
// The same on other descriptors (the benchmark drives a pseudo-terminal with it).
std::unique_ptr<Console> make_terminal_console(int in_fd, int out_fd);

// Turns the screen buffer into the sequences that bring the terminal up to date. It
// remembers what the terminal shows, so a flush writes only the cells that differ,
// and a scroll of the report area is sent as a scroll instead of 24 new rows.
class TerminalRenderer {
public:
    // The terminal's content is unknown (a new program, a resize): the next render
    // draws every cell; with `blank` it first clears the terminal (what stood outside
    // 80 x 25 or a message goes away).
    void invalidate(bool blank);

    // Appends to `out` what changed since the last render and clears the damage.
    void render(ScreenBuffer& screen, std::string& out);

    // The SGR sequence of a colour attribute: CGA foreground and background in ANSI's
    // colour order, 8-15 as the bright colours, bit 7 as blinking.
    static std::string sgr(std::uint8_t attr);

    // What a terminal of `cols` x `rows` shows instead of the screen when it is
    // smaller than 80 x 25, its lines broken to fit.
    static std::string too_small_message(int cols, int rows);

private:
    void move_to(int row, int col, std::string& out);
    bool scroll_report_area(const ScreenBuffer& screen, std::string& out);

    std::array<std::array<Cell, screen_cols>, screen_rows> shown_{};
    std::array<bool, screen_rows> known_{};  // false: the row's cells must all be drawn
    bool blank_first_ = false;
    int attr_ = -1;                // the terminal's current attribute, -1 unknown
    int row_ = 0, col_ = 0;        // the terminal's cursor, 0 unknown
    int cursor_on_ = -1;           // cursor visibility, -1 unknown
};

// A program that stops before it opens its console (a bad context file) but was handed
// a kept alternate screen by its predecessor gives the terminal back to the shell.
void release_kept_terminal();

}  // namespace platform
