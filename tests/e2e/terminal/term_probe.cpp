// A small program for the real-terminal test: it draws text in a few colours and
// shows the codes of every key it reads, one row each.
//   q  ends normally              x  ends with status 1 after an error screen
//   h  hands over to itself       a  crashes (abort)
//   s  streams 500 lines of 80 characters, then writes "STREAM DONE" on row 25
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/console_routines.h"
#include "common/program.h"

namespace {

int generation() {
    const char* g = std::getenv("PROBE_GENERATION");
    return g ? std::atoi(g) : 1;
}

void draw() {
    using namespace common;
    set_color(7);
    clear_screen();
    locate(1, 1);
    print("TERMINAL PROBE GENERATION " + std::to_string(generation()) + " PID " + std::to_string(::getpid()));
    locate(3, 1);
    set_color(30);
    print("YELLOW ON BLUE");
    locate(4, 1);
    set_color(206);
    print("BLINKING YELLOW ON RED");
    locate(5, 1);
    set_color(112);
    print("BLACK ON GREY");
    locate(6, 1);
    set_color(7);
    print("\xc9\xcd\xcd\xbb caf\x82");
    locate(8, 1);
    print("READY");
}

void show_key(int n, const std::string& key) {
    using namespace common;
    std::string text = "KEY " + std::to_string(n) + ":";
    for (unsigned char c : key) text += " " + std::to_string(c);
    int row = 10 + (n - 1) % 12;
    set_color(7);
    locate(row, 1);
    print(std::string(79, ' '));
    locate(row, 1);
    print(text);
}

}  // namespace

int main() {
    return common::run_program("PROBE", [] {
        draw();
        for (int n = 1;; ++n) {
            std::string key = common::wait_key();
            show_key(n, key);
            if (key == "q") return;
            if (key == "x") {
                common::locate(20, 1);
                common::print("ERROR END SCREEN");
                common::end_program(1);
            }
            if (key == "a") std::abort();
            if (key == "h") {
                ::setenv("PROBE_GENERATION", std::to_string(generation() + 1).c_str(), 1);
                common::hand_over("term_probe");
            }
            if (key == "s") {
                common::locate(24, 1);
                for (int i = 1; i <= 500; ++i) {
                    std::string line = "STREAM LINE " + std::to_string(i);
                    line.resize(80, '.');
                    common::print(line);
                    common::new_line();
                    common::flush_screen();
                    (void)common::poll_key();
                }
                common::locate(25, 1);
                common::print("STREAM DONE");
            }
        }
    });
}
