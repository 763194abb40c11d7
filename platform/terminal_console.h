// The console on a real terminal: termios raw input, ANSI/VT output of the changed
// cells only, code page 437 shown as UTF-8, the terminal given back on every exit path.
#pragma once
#include <memory>

#include "platform/console.h"

namespace platform {

// Takes the terminal on standard input and output; the caller has checked both are
// terminals.
std::unique_ptr<Console> make_terminal_console();

}  // namespace platform
