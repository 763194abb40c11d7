// Placeholder until the terminal backend lands: refuses to run on a terminal.
#include "platform/terminal_console.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
std::unique_ptr<Console> make_terminal_console() {
    std::fprintf(stderr, "terminal console not built yet; use SUITE_CONSOLE=headless\n");
    std::exit(2);
}
}  // namespace platform
