// GATEKPR, the program the user starts: sign-on, then the suite's main menu.
// Place numbers: 100-199 start-up and sign-on, 200-299 printer settings and hand-over.
#include "common/program.h"
#include "platform/process.h"
#include "signon/signon.h"

int main() {
    return common::run_program("GATEKPR", [] { signon::run_gatekeeper(platform::command_line_words()); });
}
