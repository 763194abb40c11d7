#include "platform/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal_keys.h"

namespace platform {

// ---------------------------------------------------------------------------------
// Rendering

namespace {

void append_number(std::string& out, int n) { out += std::to_string(n); }

bool same_row(const std::array<Cell, screen_cols>& a, const ScreenBuffer& s, int row) {
    for (int c = 1; c <= screen_cols; ++c)
        if (!(a[c - 1] == s.cell(row, c))) return false;
    return true;
}

}  // namespace

std::string TerminalRenderer::sgr(std::uint8_t attr) {
    // CGA counts blue, green, cyan, red, magenta, brown, grey; ANSI red, green,
    // yellow, blue, magenta, cyan, white.
    static constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    std::string out = "\x1b[0;";
    if (attr & 0x80) out += "5;";
    append_number(out, fg < 8 ? 30 + ansi[fg] : 90 + ansi[fg - 8]);
    out += ';';
    append_number(out, 40 + ansi[bg]);
    out += 'm';
    return out;
}

std::string TerminalRenderer::too_small_message(int cols, int rows) {
    std::string text = "This program needs a terminal of at least 80 x 25; this one is " + std::to_string(cols) +
                       " x " + std::to_string(rows) + ". Enlarge the window.";
    int width = std::max(cols, 1);
    // Break at blanks so the message reads on any width (lines do not wrap by
    // themselves: the console turns the terminal's line wrap off).
    std::vector<std::string> lines;
    std::string line, word;
    auto put_word = [&] {
        while (static_cast<int>(word.size()) > width) {
            if (!line.empty()) lines.push_back(line), line.clear();
            lines.push_back(word.substr(0, static_cast<std::size_t>(width)));
            word.erase(0, static_cast<std::size_t>(width));
        }
        if (word.empty()) return;
        if (line.empty())
            line = word;
        else if (static_cast<int>(line.size() + 1 + word.size()) <= width)
            line += " " + word;
        else
            lines.push_back(line), line = word;
        word.clear();
    };
    for (char ch : text) {
        if (ch == ' ')
            put_word();
        else
            word += ch;
    }
    put_word();
    if (!line.empty()) lines.push_back(line);
    std::string out = "\x1b[0m\x1b[?25l\x1b[2J";
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < std::max(rows, 1); ++i) {
        out += "\x1b[";
        append_number(out, static_cast<int>(i) + 1);
        out += "H" + lines[i];
    }
    return out;
}

void TerminalRenderer::invalidate(bool blank) {
    known_.fill(false);
    attr_ = -1;
    row_ = col_ = 0;
    cursor_on_ = -1;
    blank_first_ = blank_first_ || blank;
}

void TerminalRenderer::move_to(int row, int col, std::string& out) {
    if (row == row_ && col == col_) return;
    out += "\x1b[";
    if (row == row_) {
        append_number(out, col);
        out += 'G';
    } else {
        append_number(out, row);
        if (col != 1) {
            out += ';';
            append_number(out, col);
        }
        out += 'H';
    }
    row_ = row;
    col_ = col;
}

// A report that scrolls moves rows 1-24 up: the terminal can do the same with a
// scroll region, so only the new rows are drawn. Worth it only when most rows move.
bool TerminalRenderer::scroll_report_area(const ScreenBuffer& s, std::string& out) {
    constexpr int area = screen_rows - 1;
    // Only when every row of the area is damaged in full, as a scroll of the buffer
    // leaves it: the rows are then all compared again after the shift.
    for (int r = 1; r <= area; ++r)
        if (!known_[r - 1] || s.damage_lo(r) != 1 || s.damage_hi(r) != screen_cols) return false;
    auto matches = [&](int k) {
        int m = 0;
        for (int r = 1; r + k <= area; ++r)
            if (same_row(shown_[r + k - 1], s, r)) ++m;
        return m;
    };
    int base = matches(0), best = base, best_k = 0;
    for (int k = 1; k < area; ++k) {
        if (area - k <= best) break;  // fewer rows left to match than already found
        int m = matches(k);
        if (m > best) best = m, best_k = k;
    }
    if (best_k == 0 || best - base < 2) return false;
    out += "\x1b[1;";
    append_number(out, area);
    out += "r\x1b[";
    append_number(out, area);
    out += 'H';
    out.append(static_cast<std::size_t>(best_k), '\n');
    out += "\x1b[r";  // also homes the cursor
    row_ = col_ = 0;
    for (int r = 1; r + best_k <= area; ++r) shown_[r - 1] = shown_[r + best_k - 1];
    for (int r = area - best_k + 1; r <= area; ++r) known_[r - 1] = false;
    return true;
}

void TerminalRenderer::render(ScreenBuffer& s, std::string& out) {
    if (blank_first_) {
        out += "\x1b[0m\x1b[2J";
        blank_first_ = false;
        attr_ = -1;
        row_ = col_ = 0;
    }
    scroll_report_area(s, out);
    // Unchanged cells between two changes are written again when that is shorter
    // than moving the cursor over them.
    constexpr int bridge = 4;
    for (int r = 1; r <= screen_rows; ++r) {
        bool known = known_[r - 1];
        if (known && !s.row_damaged(r)) continue;
        int lo = known ? s.damage_lo(r) : 1, hi = known ? s.damage_hi(r) : screen_cols;
        auto& shown = shown_[r - 1];
        auto changed = [&](int c) { return !known || !(shown[c - 1] == s.cell(r, c)); };
        int c = lo;
        while (c <= hi) {
            if (!changed(c)) {
                ++c;
                continue;
            }
            int last = c;
            for (int j = c + 1; j <= hi && j - last <= bridge; ++j)
                if (changed(j)) last = j;
            move_to(r, c, out);
            for (int j = c; j <= last; ++j) {
                const Cell& cell = s.cell(r, j);
                if (cell.attr != attr_) {
                    out += sgr(cell.attr);
                    attr_ = cell.attr;
                }
                out += cp437_to_utf8(cell.ch);
                shown[j - 1] = cell;
            }
            // Past column 80 the terminal's cursor stays put or waits to wrap,
            // depending on the terminal: take it as unknown.
            col_ = last < screen_cols ? last + 1 : 0;
            if (col_ == 0) row_ = 0;
            c = last + 1;
        }
        known_[r - 1] = true;
    }
    bool on = s.cursor_visible();
    if (on) move_to(s.row(), s.col(), out);
    if (cursor_on_ != static_cast<int>(on)) {
        out += on ? "\x1b[?25h" : "\x1b[?25l";
        cursor_on_ = on;
    }
    s.clear_damage();
}

// ---------------------------------------------------------------------------------
// The terminal and its restoration

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto flush_interval = std::chrono::milliseconds(16);  // about 60 a second
constexpr auto esc_delay = std::chrono::milliseconds(40);
constexpr double max_tone_seconds = 1.0;
// Set by a program that hands its screen to the next one: the alternate screen is
// on and shows the predecessor's last screen.
constexpr const char* kept_screen_env = "SUITE_TERMINAL_KEPT";
constexpr const char* pending_keys_env = "SUITE_KEYS_PENDING";

constexpr char enter_screen[] = "\x1b[?1049h";
// Line wrap off: a cell in column 80 never moves the cursor on to the next row.
constexpr char take_screen[] = "\x1b[?7l";
constexpr char give_back_state[] = "\x1b[0m\x1b[?7h\x1b[?25h";
constexpr char hand_over_state[] = "\x1b[0m\x1b[?7h";
constexpr char leave_screen[] = "\x1b[?1049l";
// The Linux console has no alternate screen: the shell would go on over the last
// screen of the program, so that is cleared instead.
constexpr char clear_screen[] = "\x1b[0m\x1b[2J\x1b[H";
// CAN ends any sequence a signal cut short, then the terminal is given back.
constexpr char signal_restore[] = "\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr char signal_restore_clear[] = "\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[2J\x1b[H";

// What the signal handlers need; plain globals, as only they may be touched there.
int g_in = -1, g_out = -1;
struct termios g_saved;
volatile std::sig_atomic_t g_raw = 0;     // termios changed
volatile std::sig_atomic_t g_screen = 0;  // alternate screen and modes taken
bool g_no_alternate = false;              // the Linux console
int g_winch[2] = {-1, -1};

void write_raw(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno == EAGAIN) {
            struct pollfd pfd{fd, POLLOUT, 0};
            ::poll(&pfd, 1, 100);
            continue;
        }
        if (w <= 0) return;  // the terminal is gone: nothing left to tell it
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Async-signal-safe: only write and tcsetattr.
void restore_from_signal() {
    if (g_screen) {
        if (g_no_alternate)
            write_raw(g_out, signal_restore_clear, sizeof signal_restore_clear - 1);
        else
            write_raw(g_out, signal_restore, sizeof signal_restore - 1);
        g_screen = 0;
    }
    if (g_raw) {
        ::tcsetattr(g_in, TCSANOW, &g_saved);
        g_raw = 0;
    }
}

void on_end_signal(int sig) {
    restore_from_signal();
    ::_exit(128 + sig);
}

void on_crash_signal(int sig) {
    restore_from_signal();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void on_winch(int) {
    int saved = errno;
    char b = 1;
    if (g_winch[1] >= 0) (void)!::write(g_winch[1], &b, 1);
    errno = saved;
}

void restore_at_exit() { restore_from_signal(); }

void install_handlers() {
    static bool done = false;
    if (done) return;
    done = true;
    if (::pipe2(g_winch, O_NONBLOCK | O_CLOEXEC) != 0) g_winch[0] = g_winch[1] = -1;
    struct sigaction sa{};
    sigfillset(&sa.sa_mask);
    sa.sa_handler = on_end_signal;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
    sa.sa_handler = on_crash_signal;
    sa.sa_flags = SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) ::sigaction(sig, &sa, nullptr);
    struct sigaction wa{};
    sigemptyset(&wa.sa_mask);
    wa.sa_handler = on_winch;
    wa.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &wa, nullptr);
    std::atexit(restore_at_exit);
}

class TerminalConsole : public Console {
public:
    TerminalConsole(int in_fd, int out_fd) : in_(in_fd), out_(out_fd) {
        bool kept = false;
        if (const char* k = std::getenv(kept_screen_env)) kept = std::strcmp(k, "1") == 0;
        ::unsetenv(kept_screen_env);
        // Keys the predecessor read but did not use come first; a sequence it saw
        // only the start of gets its Esc delay again here.
        if (const char* p = std::getenv(pending_keys_env)) keys_.feed(p);
        ::unsetenv(pending_keys_env);
        last_byte_ = Clock::now();
        const char* term = std::getenv("TERM");
        g_no_alternate = term && std::strncmp(term, "linux", 5) == 0;

        g_in = in_;
        g_out = out_;
        ::tcgetattr(in_, &g_saved);
        install_handlers();
        take_terminal();
        // A predecessor's last screen stands on the alternate screen already: draw
        // over it cell by cell rather than flash the shell's screen in between.
        std::string out = kept ? "" : enter_screen;
        out += take_screen;
        write_out(out);
        g_screen = 1;
        last_flush_ = Clock::now() - flush_interval;
        check_size(true);
    }

    ~TerminalConsole() override {
        if (g_screen || g_raw) give_back(true);
    }

    std::string read_key(bool wait) override;
    void tone(int hz, double ticks) override;
    void beep() override;
    void flush() override { flush_limited(); }
    void finish(int status) override;
    void hand_over(const std::string& name) override;
    void resume() override;
    std::string pending_input() const override { return keys_.pending(); }

private:
    void take_terminal();
    // `then` is written once the shell's screen is back, before the modes are.
    void give_back(bool leave, const std::string& then = {});
    void write_out(const std::string& s) { write_raw(out_, s.data(), s.size()); }
    void flush_limited();
    void flush_now();
    bool check_size(bool force);
    [[noreturn]] void hang_up();
    std::string last_screen_text() const;

    int in_, out_;
    KeyDecoder keys_;
    TerminalRenderer renderer_;
    std::string out_buf_;
    Clock::time_point last_flush_, last_byte_;
    bool too_small_ = false;
    bool finished_ = false;
};

void TerminalConsole::take_terminal() {
    struct termios raw = g_saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // Every key reaches the program, Ctrl-C, Ctrl-S and Ctrl-Z included: no key
    // stops a program in the middle of writing its files.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_raw = 1;
    ::tcsetattr(in_, TCSANOW, &raw);
}

void TerminalConsole::give_back(bool leave, const std::string& then) {
    std::string out = give_back_state;
    if (leave && g_screen) out += g_no_alternate ? clear_screen : leave_screen;
    if (g_screen) write_out(out + then);
    if (leave) g_screen = 0;
    if (g_raw) {
        // Drain, not flush: keys typed ahead stay for whoever reads next.
        ::tcsetattr(in_, TCSADRAIN, &g_saved);
        g_raw = 0;
    }
}

// Sees whether the window was resized; true when the screen has to be drawn anew.
bool TerminalConsole::check_size(bool force) {
    bool changed = force;
    if (g_winch[0] >= 0) {
        char buf[64];
        while (::read(g_winch[0], buf, sizeof buf) > 0) changed = true;
    }
    if (!changed) return false;
    struct winsize ws{};
    int cols = 0, rows = 0;
    if (::ioctl(out_, TIOCGWINSZ, &ws) == 0) cols = ws.ws_col, rows = ws.ws_row;
    // A terminal that does not know its size is taken to be large enough.
    bool small = cols > 0 && rows > 0 && (cols < screen_cols || rows < screen_rows);
    if (small) {
        write_out(TerminalRenderer::too_small_message(cols, rows));
    }
    if (!force || too_small_) renderer_.invalidate(true);
    too_small_ = small;
    return true;
}

void TerminalConsole::flush_now() {
    check_size(false);
    if (too_small_ || !g_screen) return;
    out_buf_.clear();
    renderer_.render(screen_, out_buf_);
    if (!out_buf_.empty()) {
        write_out(out_buf_);
        last_flush_ = Clock::now();
    }
}

void TerminalConsole::flush_limited() {
    if (Clock::now() - last_flush_ < flush_interval) return;  // the next flush or key wait draws it
    flush_now();
}

void TerminalConsole::hang_up() {
    give_back(true);
    ::_exit(128 + SIGHUP);
}

std::string TerminalConsole::read_key(bool wait) {
    if (wait)
        flush_now();
    else
        flush_limited();
    for (;;) {
        if (!too_small_) {
            if (auto k = keys_.next()) return *k;
            if (keys_.partial() && Clock::now() - last_byte_ >= esc_delay) {
                if (auto k = keys_.next(true)) return *k;
                continue;
            }
        }
        int timeout = -1;
        if (!wait) {
            timeout = 0;
        } else if (!too_small_ && keys_.partial()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(esc_delay - (Clock::now() - last_byte_));
            timeout = std::max(1, static_cast<int>(left.count()) + 1);
        }
        // While the screen cannot be shown, keys wait in the terminal until it can.
        struct pollfd fds[2] = {{too_small_ ? -1 : in_, POLLIN, 0}, {g_winch[0], POLLIN, 0}};
        int n = ::poll(fds, 2, timeout);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (!wait) return {};
            hang_up();
        }
        if (fds[1].revents & POLLIN) {
            if (check_size(false) && wait) flush_now();
            continue;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[256];
            ssize_t got = ::read(in_, buf, sizeof buf);
            if (got > 0) {
                keys_.feed(std::string_view(buf, static_cast<std::size_t>(got)));
                last_byte_ = Clock::now();
                continue;
            }
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            hang_up();  // end of input: the terminal went away
        }
        if (n == 0 && !wait) return {};
    }
}

void TerminalConsole::tone(int /*hz*/, double ticks) {
    // A terminal has no tone generator: the bell, then the tone's time passes so
    // that tones in a row stay apart.
    flush_now();
    write_out("\a");
    double seconds = std::min(std::max(ticks, 0.0) / 18.2, max_tone_seconds);
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void TerminalConsole::beep() {
    flush_now();
    write_out("\a");
}

void TerminalConsole::finish(int status) {
    if (finished_) return;
    finished_ = true;
    flush_now();
    give_back(true, status == 0 ? std::string() : last_screen_text());
}

// After an error the last screen says what went wrong (and asks for it to be written
// down): leaving the alternate screen would take it away, so its text is written
// again on the terminal's own screen.
std::string TerminalConsole::last_screen_text() const {
    int first = 0, last = 0;
    std::string rows[screen_rows];
    for (int r = 1; r <= screen_rows; ++r) {
        int end = screen_cols;
        while (end > 0 && (screen_.char_at(r, end) == ' ' || screen_.char_at(r, end) == 0)) --end;
        for (int c = 1; c <= end; ++c) rows[r - 1] += cp437_to_utf8(screen_.char_at(r, c));
        if (end > 0) {
            if (first == 0) first = r;
            last = r;
        }
    }
    std::string out;
    for (int r = first; first > 0 && r <= last; ++r) out += rows[r - 1] + "\r\n";
    return out;
}

void TerminalConsole::hand_over(const std::string& /*name*/) {
    flush_now();
    // The cursor stays as it is: the next program shows it where it wants it.
    write_out(hand_over_state);
    if (g_raw) {
        ::tcsetattr(in_, TCSADRAIN, &g_saved);
        g_raw = 0;
    }
    ::setenv(kept_screen_env, "1", 1);
}

void TerminalConsole::resume() {
    ::unsetenv(kept_screen_env);
    take_terminal();
    write_out(take_screen);
    renderer_.invalidate(false);
}

}  // namespace

std::unique_ptr<Console> make_terminal_console(int in_fd, int out_fd) {
    return std::make_unique<TerminalConsole>(in_fd, out_fd);
}

std::unique_ptr<Console> make_terminal_console() { return make_terminal_console(0, 1); }

void release_kept_terminal() {
    const char* k = std::getenv(kept_screen_env);
    if (!k || std::strcmp(k, "1") != 0 || !::isatty(1)) return;
    ::unsetenv(kept_screen_env);
    const char* term = std::getenv("TERM");
    bool linux_console = term && std::strncmp(term, "linux", 5) == 0;
    write_raw(1, give_back_state, sizeof give_back_state - 1);
    if (linux_console)
        write_raw(1, clear_screen, sizeof clear_screen - 1);
    else
        write_raw(1, leave_screen, sizeof leave_screen - 1);
}

}  // namespace platform
