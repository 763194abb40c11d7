// The console every program draws on and reads keys from: one screen buffer and one
// of two backends, the real terminal or the headless console of the tests.
#pragma once
#include <memory>
#include <string>

#include "platform/screen.h"

namespace platform {

class Console {
public:
    virtual ~Console() = default;

    ScreenBuffer& screen() { return screen_; }

    // The next key: one character, or two (byte 0 and the scan code) for a key of the
    // cursor and function block. With wait false it returns "" when no key is waiting.
    virtual std::string read_key(bool wait) = 0;
    // A tone of `hz` for `ticks` PC timer ticks (18.2 a second).
    virtual void tone(int hz, double ticks) = 0;
    virtual void beep() = 0;
    // Brings the visible screen up to date with the buffer.
    virtual void flush() = 0;
    // The program ends with `status`: give the terminal back (or log the last frame).
    virtual void finish(int status) = 0;
    // The program is about to become `name`: leave the screen to it.
    virtual void hand_over(const std::string& name) = 0;
    // The hand-over failed: take the console back.
    virtual void resume() {}
    // Text to pass to the next program so that nothing typed ahead is lost.
    virtual std::string pending_input() const { return {}; }

    // True while read_key(false) would return "" and change nothing: a report polls the
    // keyboard after every line, millions of times in a large one, and this lets the
    // poll skip the call. A backend that cannot tell without asking the system (the
    // terminal) leaves it false.
    bool polls_see_nothing() const { return polls_see_nothing_; }

protected:
    ScreenBuffer screen_;
    bool polls_see_nothing_ = false;
};

// Opens the console chosen by SUITE_CONSOLE ("headless", or the terminal). Without a
// terminal, or on a broken key script, it prints why on stderr and exits with status 2.
void open_console();

namespace detail {
// The open console (owned in console.cpp), or null. Read inline: a report asks for the
// console after every line, and the answer must not cost a call.
extern Console* active_console;
}  // namespace detail

inline bool console_is_open() { return detail::active_console != nullptr; }
inline Console& console() {
    if (detail::active_console == nullptr) [[unlikely]]
        open_console();
    return *detail::active_console;
}
// Replaces the console (tests of the library use a headless console on strings).
void set_console(std::unique_ptr<Console> c);

// The running executable's own name (the frame log and the hand-over use it).
const std::string& executable_name();

// Reads a line of input at the cursor: typed characters are echoed, Backspace takes
// one back, Enter ends the line (the line end is echoed too).
std::string read_line();

}  // namespace platform
