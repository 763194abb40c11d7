// The terminal console on a pseudo-terminal: what reaches the terminal, when, and
// what state the terminal is left in.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/keys.h"
#include "platform/terminal_console.h"

namespace keys = platform::keys;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

class Pty {
public:
    explicit Pty(int cols = 80, int rows = 25, const char* term = "xterm") {
        ::setenv("TERM", term, 1);
        struct winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, &ws), 0);
        ::tcgetattr(slave, &original);
    }
    ~Pty() {
        ::close(master);
        ::close(slave);
    }
    // Everything the program has written, once nothing more came for `quiet`.
    std::string drain(std::chrono::milliseconds quiet = 30ms) const {
        std::string out;
        char buf[8192];
        for (;;) {
            struct pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return out;
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) return out;
            out.append(buf, static_cast<std::size_t>(n));
        }
    }
    void type(const std::string& bytes) const { ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    void resize(int cols, int rows) const {
        struct winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master, TIOCSWINSZ, &ws);
        ::raise(SIGWINCH);  // the pty has no session to signal: do it for it
    }
    bool same_modes_as_before() const {
        struct termios now{};
        ::tcgetattr(slave, &now);
        return now.c_iflag == original.c_iflag && now.c_oflag == original.c_oflag &&
               now.c_lflag == original.c_lflag && now.c_cflag == original.c_cflag;
    }
    bool raw() const {
        struct termios now{};
        ::tcgetattr(slave, &now);
        return (now.c_lflag & (ICANON | ECHO)) == 0;
    }
    int master = -1, slave = -1;
    struct termios original{};
};

bool contains(const std::string& s, const std::string& what) { return s.find(what) != std::string::npos; }

// The text of the output with every CSI sequence taken as one blank (a message
// broken over lines reads as one).
std::string visible(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
            i += 2;
            while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7e)) ++i;
            if (!out.empty() && out.back() != ' ') out += ' ';
            continue;
        }
        out += s[i];
    }
    return out;
}

}  // namespace

TEST(TerminalConsole, TakesTheTerminalAndGivesItBackAtTheEnd) {
    Pty pty;
    ::unsetenv("SUITE_TERMINAL_KEPT");
    auto con = platform::make_terminal_console(pty.slave, pty.slave);
    EXPECT_TRUE(pty.raw());
    con->screen().write("HELLO");
    con->finish(0);
    std::string out = pty.drain();
    EXPECT_EQ(out.rfind("\x1b[?1049h", 0), 0u) << "alternate screen first";
    EXPECT_TRUE(contains(out, "HELLO"));
    // The end: colours reset, line wrap and cursor back, the shell's screen back.
    EXPECT_TRUE(out.ends_with("\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l")) << out;
    EXPECT_TRUE(pty.same_modes_as_before());
}

TEST(TerminalConsole, OnTheLinuxConsoleTheScreenIsClearedAtTheEnd) {
    // It has no alternate screen: the shell would start over the program's screen.
    Pty pty(80, 25, "linux");
    auto con = platform::make_terminal_console(pty.slave, pty.slave);
    con->screen().write("HELLO");
    con->finish(1);
    std::string out = pty.drain();
    EXPECT_TRUE(out.ends_with("\x1b[0m\x1b[?7h\x1b[?25h\x1b[0m\x1b[2J\x1b[HHELLO\r\n")) << out;
    EXPECT_FALSE(contains(out, "\x1b[?1049l"));
    EXPECT_TRUE(pty.same_modes_as_before());
}

TEST(TerminalConsole, AnErrorEndCopiesTheLastScreenToTheShellsScreen) {
    Pty pty;
    auto con = platform::make_terminal_console(pty.slave, pty.slave);
    con->screen().locate(10, 5);
    con->screen().write("ERROR NUMBER 53 ON LINE 120");
    con->screen().locate(12, 5);
    con->screen().write("\xc9\xcd\xbb");
    con->finish(1);
    std::string out = pty.drain();
    auto after = out.substr(out.rfind("\x1b[?1049l") + 8);
    EXPECT_EQ(after, "    ERROR NUMBER 53 ON LINE 120\r\n\r\n    \u2554\u2550\u2557\r\n");
}

TEST(TerminalConsole, AKeyOnAnIdleScreenIsAnsweredAtOnceAndOnce) {
    Pty pty;
    auto con = platform::make_terminal_console(pty.slave, pty.slave);
    con->screen().locate(5, 10);
    con->flush();
    pty.drain();
    std::this_thread::sleep_for(30ms);  // idle
    pty.type("k");
    EXPECT_EQ(con->read_key(true), "k");
    con->screen().put_char('k');
    con->flush();
    // Already on the terminal: no waiting for a timer.
    EXPECT_EQ(pty.drain(0ms), "k");
    // Waiting for the next key draws nothing more.
    pty.type("j");
    EXPECT_EQ(con->read_key(true), "j");
    EXPECT_EQ(pty.drain(0ms), "");
    con->finish(0);
}

TEST(TerminalConsole, FlushesWhileOutputStreamsAreLimited) {
    Pty pty;
    auto con = platform::make_terminal_console(pty.slave, pty.slave);
    con->flush();
    pty.drain();
    std::string written;
    auto t0 = Clock::now();
    int lines = 0;
    while (Clock::now() - t0 < 100ms) {
        con->screen().write("LINE " + std::to_string(++lines) + "\n");
        con->flush();
        written += pty.drain(0ms);
    }
    // About 60 flushes a second: in 100 ms no more than a few screens' worth.
    ASSERT_GT(lines, 200);
    EXPECT_LT(written.size(), 12u * 2100u) << lines << " lines";
    // Waiting for a key always brings the terminal up to date: the last line is
    // drawn by then (it has characters no line before it had, so all of them show),
    // and nothing is left over for a later flush.
    con->screen().write("#####\n");
    con->flush();
    pty.type("x");
    EXPECT_EQ(con->read_key(true), "x");
    written += pty.drain();
    EXPECT_TRUE(contains(written, "#####"));
    std::this_thread::sleep_for(20ms);
    con->flush();
    EXPECT_EQ(pty.drain(), "");
    con->finish(0);
}

TEST(TerminalConsole, EscIsToldFromACursorKeyByAShortDelay) {
    Pty pty;
    auto con = platform::make_terminal_console(pty.slave, pty.slave);
    pty.type("\x1b[A");
    EXPECT_EQ(con->read_key(true), keys::up);
    pty.type("\x1b");
    auto t0 = Clock::now();
    EXPECT_EQ(con->read_key(true), "\x1b");
    auto waited = Clock::now() - t0;
    EXPECT_GE(waited, 20ms);
    EXPECT_LT(waited, 500ms);
    // A poll neither waits nor loses a key that is still arriving.
    EXPECT_EQ(con->read_key(false), "");
    pty.type("\x1b");
    t0 = Clock::now();
    EXPECT_EQ(con->read_key(false), "");
    EXPECT_LT(Clock::now() - t0, 10ms);
    pty.type("OP");
    EXPECT_EQ(con->read_key(true), keys::f(1));
    con->finish(0);
}

TEST(TerminalConsole, HandOverLeavesTheScreenToTheNextProgram) {
    Pty pty;
    ::unsetenv("SUITE_TERMINAL_KEPT");
    ::unsetenv("SUITE_KEYS_PENDING");
    // The first program stays alive to the end: exec would replace it, and its
    // destructor must not run in between.
    auto con = platform::make_terminal_console(pty.slave, pty.slave);
    {
        con->screen().write("FIRST");
        pty.type("ab");
        std::this_thread::sleep_for(10ms);  // both bytes arrive in one read
        EXPECT_EQ(con->read_key(true), "a");
        con->hand_over("NEXT");
        std::string out = pty.drain();
        EXPECT_TRUE(contains(out, "FIRST"));
        EXPECT_FALSE(contains(out, "\x1b[?1049l")) << "the alternate screen stays";
        EXPECT_FALSE(contains(out, "\x1b[2J")) << "and is not cleared";
        EXPECT_TRUE(pty.same_modes_as_before());
        EXPECT_EQ(con->pending_input(), "b");
        ASSERT_NE(std::getenv("SUITE_TERMINAL_KEPT"), nullptr);
        // What exec would do: the next program starts with the pending keys.
        ::setenv("SUITE_KEYS_PENDING", con->pending_input().c_str(), 1);
    }
    auto next = platform::make_terminal_console(pty.slave, pty.slave);
    EXPECT_EQ(std::getenv("SUITE_TERMINAL_KEPT"), nullptr);
    EXPECT_EQ(next->read_key(false), "b");
    next->screen().locate(3, 1);
    next->screen().write("SECOND");
    std::this_thread::sleep_for(20ms);  // past the flush limit
    next->flush();
    std::string out = pty.drain();
    EXPECT_FALSE(contains(out, "\x1b[?1049h")) << "already on the alternate screen";
    EXPECT_FALSE(contains(out, "\x1b[2J"));
    // Its whole screen, not only what it changed: 25 rows of 80 cells.
    std::size_t blanks = 0;
    for (char c : out) blanks += c == ' ';
    EXPECT_GE(blanks, 25u * 80u - 10u);
    EXPECT_TRUE(contains(out, "SECOND"));
    next->finish(0);
    EXPECT_TRUE(contains(pty.drain(), "\x1b[?1049l"));
}

TEST(TerminalConsole, ResumeAfterAFailedHandOverTakesTheTerminalBack) {
    Pty pty;
    auto con = platform::make_terminal_console(pty.slave, pty.slave);
    con->hand_over("MISSING");
    EXPECT_FALSE(pty.raw());
    con->resume();
    EXPECT_TRUE(pty.raw());
    EXPECT_EQ(std::getenv("SUITE_TERMINAL_KEPT"), nullptr);
    pty.drain();
    std::this_thread::sleep_for(20ms);  // past the flush limit
    con->flush();
    // The screen is drawn again in full.
    EXPECT_GT(pty.drain().size(), 2000u);
    con->finish(0);
    EXPECT_TRUE(pty.same_modes_as_before());
}

TEST(TerminalConsole, ASmallWindowShowsAMessageAndHoldsKeysUntilEnlarged) {
    Pty pty(70, 20);
    auto con = platform::make_terminal_console(pty.slave, pty.slave);
    con->screen().write("THE SCREEN");
    con->flush();
    std::string out = pty.drain();
    EXPECT_TRUE(contains(visible(out), "this one is 70 x 20. Enlarge the window.")) << visible(out);
    EXPECT_FALSE(contains(out, "THE SCREEN"));
    pty.type("k");
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(con->read_key(false), "");
    pty.resize(80, 25);
    EXPECT_EQ(con->read_key(true), "k");
    out = pty.drain();
    EXPECT_TRUE(contains(out, "\x1b[2J"));
    EXPECT_TRUE(contains(out, "THE SCREEN"));
    // Smaller again while waiting for a key: the message comes back at once.
    pty.resize(80, 24);
    pty.type("z");
    EXPECT_EQ(con->read_key(false), "");
    EXPECT_TRUE(contains(visible(pty.drain()), "this one is 80 x 24. Enlarge the window."));
    pty.resize(100, 30);
    EXPECT_EQ(con->read_key(true), "z");
    EXPECT_TRUE(contains(pty.drain(), "THE SCREEN"));
    con->finish(0);
}
