// A small program of the test suite: it runs inside the program frame of every suite
// program and does what the context's option_word asks, so that the end-to-end tests
// can drive frames, tones, errors, exit statuses and hand-overs.
#include <cstdio>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/program.h"
#include "datafiles/record_file.h"
#include "platform/errors.h"

using namespace common;

namespace {

std::string hex_of(const std::string& key) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : key) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

void run() {
    const std::string word = ctx().option_word;
    if (word == "ECHO") {
        // Echo every key's code on its own row until Esc.
        set_color(ctx().color_normal);
        clear_screen();
        locate(1, 1);
        print("ECHO");
        set_color(30);
        locate(2, 1);
        print("cyan on blue");
        set_color(206);
        locate(3, 1);
        print("blinking yellow on red");
        set_color(ctx().color_normal);
        locate(5, 1);
        for (;;) {
            std::string k = wait_key();
            print_line("KEY " + hex_of(k));
            if (k == esc_key) return;
        }
    }
    if (word == "MESSAGE") {
        show_message(ctx().input_text);
        wait_key();
        return;
    }
    if (word == "LINE") {
        locate(4, 2);
        print("Name: ");
        std::string line = read_input_line();
        print_line("GOT [" + line + "]");
        wait_key();
        return;
    }
    if (word == "MISSING") {
        guarded(120, [] { datafiles::LineFile f("CONFIG.DAT", datafiles::LineFile::Mode::read); });
        return;
    }
    if (word == "CODE") {
        guarded(ctx().menu_choice, [] { platform::raise(ctx().error_flag); });
        return;
    }
    if (word.rfind("CHAIN", 0) == 0) {
        // CHAIN<n>: hand over to ourselves n more times, then print the context.
        int n = std::stoi(word.substr(5));
        if (n > 0) {
            ctx().option_word = "CHAIN" + std::to_string(n - 1);
            hand_over(ctx().title_suffix);
        }
        std::fputs(context_to_json(ctx()).c_str(), stdout);
        return;
    }
    if (word == "HANDOVER") hand_over(ctx().title_suffix);
    platform::raise(platform::code::no_case);
}

}  // namespace

int main() { return run_program("PROBE", run); }
