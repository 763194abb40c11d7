/*
 * Selects and owns the process's single console, headless or terminal, and reads edited lines of
 * input through it. open_console decides from the environment and the standard descriptors, while
 * set_console installs a given console directly; both go through one owner, which keeps the shared
 * pointer in step. For a headless console the keys come from stdin_source.
 */
#include "platform/console.h"

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/terminal_console.h"

namespace platform {

namespace detail {
// Does not own the console; ConsoleOwner::replace sets it together with the owning pointer.
Console* active_console = nullptr;
}  // namespace detail

namespace {

// Owns the console. detail::active_console names what it holds: already the new one
// while a replaced console is destroyed, and none once the owner is gone at exit.
class ConsoleOwner {
public:
    ~ConsoleOwner() { replace(nullptr); }
    Console* get() const { return owned_.get(); }
    void replace(std::unique_ptr<Console> c) {
        detail::active_console = c.get();
        owned_ = std::move(c);
    }

private:
    std::unique_ptr<Console> owned_;
};

ConsoleOwner& owner() {
    // Built on first use and destroyed at normal exit, std::exit included, which destroys the
    // console it still holds.
    static ConsoleOwner o;
    return o;
}

// Keys typed ahead that a predecessor read but did not use come first, then standard
// input one byte at a time, so that the next program goes on where this one stopped.
std::function<int()> stdin_source() {
    std::string pending;
    // Copied before the variable is removed, since the pointer may not outlive it; removing it
    // keeps child processes from receiving the same keys again.
    if (const char* p = std::getenv("SUITE_KEYS_PENDING")) pending = p;
    ::unsetenv("SUITE_KEYS_PENDING");
    return [pending, pos = std::size_t{0}]() mutable -> int {
        // The cast keeps byte 0xFF at 255, distinct from the -1 that means no more input.
        if (pos < pending.size()) return static_cast<unsigned char>(pending[pos++]);
        unsigned char b;
        for (;;) {
            ssize_t n = ::read(0, &b, 1);
            if (n == 1) return b;
            // A signal interrupted the read before any byte came, so it is tried again; end of
            // input and other errors both give -1.
            if (n < 0 && errno == EINTR) continue;
            return -1;
        }
    };
}

}  // namespace

const std::string& executable_name() {
    static const std::string name = [] {
        char buf[PATH_MAX];
        // readlink adds no terminating zero, so the string is built from the returned length.
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        std::string path = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string("PROGRAM");
        auto slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }();
    return name;
}

void open_console() {
    // A console already installed, by set_console for instance, stays, and the pending keys are
    // left untouched.
    if (owner().get()) return;
    const char* mode = std::getenv("SUITE_CONSOLE");
    if (mode && std::strcmp(mode, "headless") == 0) {
        const char* log = std::getenv("SUITE_SCREEN");
        const char* attrs = std::getenv("SUITE_SCREEN_ATTRS");
        owner().replace(std::make_unique<HeadlessConsole>(stdin_source(), log ? log : "",
                                                          attrs && std::strcmp(attrs, "1") == 0, executable_name()));
        return;
    }
    if (!::isatty(0) || !::isatty(1)) {
        std::fprintf(stderr, "%s: needs a terminal (or SUITE_CONSOLE=headless with a key script)\n",
                     executable_name().c_str());
        std::exit(2);
    }
    owner().replace(make_terminal_console());
}

void set_console(std::unique_ptr<Console> c) { owner().replace(std::move(c)); }

std::string read_line() {
    Console& con = console();
    ScreenBuffer& s = con.screen();
    std::string line;
    for (;;) {
        std::string k = con.read_key(true);
        // Must precede k[0], as an empty key has no first character.
        if (keys::is_extended(k) || k.empty()) continue;
        unsigned char ch = static_cast<unsigned char>(k[0]);
        if (ch == keys::enter) {
            s.new_line();
            return line;
        }
        if (ch == keys::bksp) {
            if (line.empty()) continue;
            line.pop_back();
            // Normally the cursor stands one past the last character, so column 6 goes back to 5;
            // with a wrap pending it still stands on that character. Writing the blank moves the
            // cursor, hence the second locate.
            int c = s.col() - (s.wrap_pending() ? 0 : 1);
            s.locate(s.row(), c);
            s.put_char(' ');
            s.locate(s.row(), c);
            continue;
        }
        // Enter and backspace are handled above; other control characters are neither stored nor
        // echoed.
        if (ch < 0x20) continue;
        line += static_cast<char>(ch);
        s.put_char(ch);
    }
}

}  // namespace platform
