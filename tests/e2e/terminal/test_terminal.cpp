// The terminal console on a real terminal: the probe program runs inside a detached
// tmux session, keys go in with `tmux send-keys`, and `tmux capture-pane` shows what
// a user would see, colours included.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

using namespace std::chrono_literals;

std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string run_command(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

bool have_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// A cell as capture-pane -e shows it: its character and the SGR colour numbers.
struct Shown {
    std::string ch;
    int fg = 39, bg = 49;
    bool blink = false;
};

// capture-pane -e carries the colours on from one line to the next.
std::vector<Shown> parse_sgr_line(const std::string& line, Shown& cur) {
    std::vector<Shown> cells;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
            std::size_t j = i + 2;
            while (j < line.size() && !std::isalpha(static_cast<unsigned char>(line[j]))) ++j;
            if (j < line.size() && line[j] == 'm') {
                std::vector<int> ps;
                std::string num;
                for (char c : line.substr(i + 2, j - i - 2) + ";") {
                    if (c == ';') {
                        ps.push_back(num.empty() ? 0 : std::stoi(num));
                        num.clear();
                    } else {
                        num += c;
                    }
                }
                for (std::size_t k = 0; k < ps.size(); ++k) {
                    int p = ps[k];
                    if (p == 0) cur.fg = 39, cur.bg = 49, cur.blink = false;
                    else if (p == 5) cur.blink = true;
                    else if (p == 25) cur.blink = false;
                    else if ((p >= 30 && p <= 39) || (p >= 90 && p <= 97)) cur.fg = p;
                    else if ((p >= 40 && p <= 49) || (p >= 100 && p <= 107)) cur.bg = p;
                    else if ((p == 38 || p == 48) && k + 2 < ps.size() && ps[k + 1] == 5) {
                        int n = ps[k + 2];
                        int code = n < 8 ? 30 + n : n < 16 ? 90 + n - 8 : 1000 + n;
                        if (p == 38) cur.fg = code;
                        else cur.bg = code + 10;
                        k += 2;
                    }
                }
            }
            i = j + 1;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(line[i]);
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        Shown s = cur;
        s.ch = line.substr(i, len);
        cells.push_back(s);
        i += len;
    }
    return cells;
}

std::vector<std::vector<Shown>> parse_sgr(const std::vector<std::string>& lines) {
    std::vector<std::vector<Shown>> rows;
    Shown cur;
    for (const auto& l : lines) rows.push_back(parse_sgr_line(l, cur));
    return rows;
}

// One detached tmux server of its own, removed with the test.
class Tmux {
public:
    Tmux() { reset(); }
    ~Tmux() { tmux("kill-server"); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    // A new server for the next run.
    void reset() {
        static std::atomic<int> counter{0};
        if (!socket_.empty()) tmux("kill-server");
        socket_ = "suite-term-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        dir_ = std::make_unique<e2e::Sandbox>();
    }

    std::string tmux(const std::string& args) const {
        return run_command("tmux -L " + socket_ + " -f /dev/null " + args);
    }

    // Runs the probe from a shell that says on the terminal's own screen how it ended
    // and whether the terminal modes came back as they were.
    void start(int cols, int rows, const std::string& probe_env = "") {
        std::string script = dir_->file("run.sh");
        std::ofstream(script) << "ulimit -c 0\n"
                                 "before=$(stty -g)\n"
                                 "printf 'PRIMARY SCREEN\\n'\n"
                              << probe_env << " ./term_probe\n"
                              << "status=$?\n"
                                 "after=$(stty -g)\n"
                                 "if [ \"$before\" = \"$after\" ]; then modes=SAME; else modes=CHANGED; fi\n"
                                 "echo \"EXIT $status MODES $modes\"\n"
                                 "exec sleep 600\n";
        std::string out = tmux("new-session -d -s probe -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
                               " -c " + shell_quote(e2e::test_bin_dir()) + " " + shell_quote("sh " + script));
        ASSERT_EQ(out, "") << out;
    }

    std::vector<std::string> text() const { return e2e::split_lines(tmux("capture-pane -p -t probe")); }
    std::vector<std::string> coloured() const { return e2e::split_lines(tmux("capture-pane -p -e -t probe")); }
    std::string text_joined() const {
        std::string all;
        for (auto& l : text()) all += l + "\n";
        return all;
    }
    std::string display(const std::string& format) const {
        std::string s = tmux("display-message -p -t probe " + shell_quote(format));
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }
    void keys(const std::string& args) const {
        std::string out = tmux("send-keys -t probe " + args);
        ASSERT_EQ(out, "") << out;
    }

    // Waits until the screen holds `what` (timing differs between machines: never a
    // fixed sleep).
    bool wait_for(const std::string& what, std::chrono::milliseconds limit = 10s) const {
        return wait_until([&] { return text_joined().find(what) != std::string::npos; }, limit);
    }
    bool wait_until(const std::function<bool()>& ok, std::chrono::milliseconds limit = 10s) const {
        auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (ok()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(20ms);
        }
    }

    int probe_pid() const {
        std::smatch m;
        std::string all = text_joined();
        if (std::regex_search(all, m, std::regex("PID ([0-9]+)"))) return std::stoi(m[1]);
        return -1;
    }

private:
    std::string socket_;
    std::unique_ptr<e2e::Sandbox> dir_;
};

class RealTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
        ::unsetenv("TMUX");
        ::setenv("LANG", "C.UTF-8", 1);
    }
    void start(int cols = 80, int rows = 25, const std::string& env = "") {
        ASSERT_NO_FATAL_FAILURE(t.start(cols, rows, env));
        ASSERT_TRUE(t.wait_for("READY")) << t.text_joined();
    }
    // The program is gone and the terminal is as it was: the shell's screen is back,
    // the cursor shows, and the terminal modes are those the shell had.
    void expect_restored(int status) {
        std::string line = "EXIT " + std::to_string(status) + " MODES SAME";
        ASSERT_TRUE(t.wait_for("EXIT ")) << t.text_joined();
        std::string all = t.text_joined();
        EXPECT_NE(all.find(line), std::string::npos) << all;
        EXPECT_NE(all.find("PRIMARY SCREEN"), std::string::npos) << all;
        EXPECT_EQ(t.display("#{alternate_on} #{cursor_flag}"), "0 1");
    }
    // The row on which the probe showed its n-th key, as "KEY n: codes".
    std::string key_row(int n) const {
        auto rows = t.text();
        int r = 10 + (n - 1) % 12;
        return r <= static_cast<int>(rows.size()) ? rows[r - 1] : "";
    }
    Tmux t;
};

TEST_F(RealTerminal, DrawsTextInItsColoursAndCodePage437) {
    start();
    EXPECT_EQ(t.display("#{alternate_on}"), "1");
    auto rows = parse_sgr(t.coloured());
    ASSERT_GE(rows.size(), 8u);
    struct {
        int row;
        std::string text;
        int fg, bg;
        bool blink;
        const char* what;
    } cases[] = {
        {1, "TERMINAL PROBE", 37, 40, false, "7: light grey on black"},
        {3, "YELLOW ON BLUE", 93, 44, false, "30: yellow on blue"},
        {4, "BLINKING YELLOW ON RED", 93, 41, true, "206: blinking yellow on red"},
        {5, "BLACK ON GREY", 30, 47, false, "112: black on light grey"},
        {6, "\u2554\u2550\u2550\u2557 caf\u00e9", 37, 40, false, "code page 437 as UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& cells = rows[c.row - 1];
        std::string text;
        for (const auto& s : cells) text += s.ch;
        EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
        for (std::size_t i = 0; i < cells.size() && i < 4; ++i) {
            EXPECT_EQ(cells[i].fg, c.fg);
            EXPECT_EQ(cells[i].bg, c.bg);
            EXPECT_EQ(cells[i].blink, c.blink);
        }
    }
    // Row 8 "READY": the cursor stands after it (tmux counts from 0).
    EXPECT_EQ(t.display("#{cursor_x},#{cursor_y} #{cursor_flag}"), "5,7 1");
    t.keys("q");
    expect_restored(0);
}

TEST_F(RealTerminal, KeysArriveAsTheCodesTheProgramsExpect) {
    start();
    struct {
        std::string send;  // send-keys arguments
        std::string codes;
    } cases[] = {
        {"Up", "0 72"},
        {"Down", "0 80"},
        {"Left", "0 75"},
        {"Right", "0 77"},
        {"Home", "0 71"},
        {"End", "0 79"},
        {"IC", "0 82"},
        {"DC", "0 83"},
        {"PPage", "0 73"},
        {"NPage", "0 81"},
        {"F1", "0 59"},
        {"F5", "0 63"},
        {"F10", "0 68"},
        {"Escape", "27"},
        {"Enter", "13"},
        {"BSpace", "8"},
        {"C-d", "4"},
        {"A", "65"},
        // Other terminals' forms, sent as raw bytes: rxvt Home, Linux console F1,
        // VT220 F2, xterm's application-mode Up.
        {"-H 1b 5b 37 7e", "0 71"},
        {"-H 1b 5b 5b 41", "0 59"},
        {"-H 1b 5b 31 32 7e", "0 60"},
        {"-H 1b 4f 41", "0 72"},
        // A Latin-1 letter typed on a UTF-8 keyboard comes back as its code page byte.
        {"-l \u00e9", "130"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.send);
        ++n;
        ASSERT_NO_FATAL_FAILURE(t.keys(c.send));
        std::string want = "KEY " + std::to_string(n) + ": " + c.codes;
        EXPECT_TRUE(t.wait_until([&] { return key_row(n).rfind("KEY " + std::to_string(n) + ":", 0) == 0; }))
            << t.text_joined();
        EXPECT_EQ(key_row(n), want);
    }
    // Several keys sent at once are still told apart.
    t.keys("Up F1 Escape DC");
    n += 4;
    ASSERT_TRUE(t.wait_until([&] { return key_row(n).rfind("KEY " + std::to_string(n) + ":", 0) == 0; }));
    EXPECT_EQ(key_row(n - 3), "KEY " + std::to_string(n - 3) + ": 0 72");
    EXPECT_EQ(key_row(n - 2), "KEY " + std::to_string(n - 2) + ": 0 59");
    EXPECT_EQ(key_row(n - 1), "KEY " + std::to_string(n - 1) + ": 27");
    EXPECT_EQ(key_row(n), "KEY " + std::to_string(n) + ": 0 83");
    t.keys("q");
    expect_restored(0);
}

TEST_F(RealTerminal, SignalsAndCrashesGiveTheTerminalBack) {
    struct {
        int sig;  // 0: the probe aborts itself
        int status;
    } cases[] = {{SIGTERM, 128 + SIGTERM}, {SIGINT, 128 + SIGINT}, {SIGHUP, 128 + SIGHUP}, {0, 128 + SIGABRT}};
    for (const auto& c : cases) {
        SCOPED_TRACE("signal " + std::to_string(c.sig));
        t.reset();
        start();
        if (c.sig) {
            int pid = t.probe_pid();
            ASSERT_GT(pid, 0);
            ASSERT_EQ(::kill(pid, c.sig), 0);
        } else {
            t.keys("a");
        }
        expect_restored(c.status);
    }
}

TEST_F(RealTerminal, AnErrorEndLeavesItsLastScreenReadable) {
    start();
    t.keys("x");
    expect_restored(1);
    std::string all = t.text_joined();
    EXPECT_NE(all.find("ERROR END SCREEN"), std::string::npos) << all;
    EXPECT_NE(all.find("TERMINAL PROBE GENERATION 1"), std::string::npos) << all;
}

TEST_F(RealTerminal, HandOverKeepsTheScreenAndKeysTypedAhead) {
    start();
    // "Z" follows at once: whichever program reads it, it must reach the next one.
    t.keys("h Z");
    ASSERT_TRUE(t.wait_for("KEY 1: 90")) << t.text_joined();
    std::string all = t.text_joined();
    EXPECT_NE(all.find("TERMINAL PROBE GENERATION 2"), std::string::npos) << all;
    EXPECT_EQ(all.find("PRIMARY SCREEN"), std::string::npos) << all;
    EXPECT_EQ(t.display("#{alternate_on}"), "1");
    // The second program drew its whole screen, colours included.
    auto row3 = parse_sgr(t.coloured())[2];
    ASSERT_FALSE(row3.empty());
    EXPECT_EQ(row3[0].fg, 93);
    EXPECT_EQ(row3[0].bg, 44);
    t.keys("Up");
    ASSERT_TRUE(t.wait_for("KEY 2: 0 72")) << t.text_joined();
    t.keys("q");
    expect_restored(0);
}

TEST_F(RealTerminal, ASmallWindowShowsWhyUntilItIsEnlarged) {
    ASSERT_NO_FATAL_FAILURE(t.start(60, 20));
    auto joined_words = [&] {
        std::string all;
        for (auto& l : t.text()) {
            std::string s = l.substr(0, l.find_last_not_of(' ') + 1);
            if (!s.empty()) all += (all.empty() ? "" : " ") + s;
        }
        return all;
    };
    const std::string message =
        "This program needs a terminal of at least 80 x 25; this one is 60 x 20. Enlarge the window.";
    ASSERT_TRUE(t.wait_until([&] { return joined_words().find(message) != std::string::npos; })) << joined_words();
    // A key typed meanwhile waits until the screen can be seen.
    t.keys("k");
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(t.text_joined().find("KEY 1"), std::string::npos);
    t.tmux("resize-window -t probe -x 80 -y 25");
    ASSERT_TRUE(t.wait_for("KEY 1: 107")) << t.text_joined();
    std::string all = t.text_joined();
    EXPECT_NE(all.find("YELLOW ON BLUE"), std::string::npos);
    EXPECT_EQ(all.find("Enlarge"), std::string::npos) << all;
    t.keys("q");
    expect_restored(0);
}

TEST_F(RealTerminal, StreamedLinesScrollIntoPlace) {
    start();
    t.keys("s");
    ASSERT_TRUE(t.wait_for("STREAM DONE")) << t.text_joined();
    auto rows = t.text();
    ASSERT_GE(rows.size(), 25u);
    for (int r = 1; r <= 23; ++r) {
        std::string want = "STREAM LINE " + std::to_string(477 + r);
        want.resize(80, '.');
        EXPECT_EQ(rows[r - 1], want) << "row " << r;
    }
    EXPECT_EQ(rows[23], "");
    EXPECT_EQ(rows[24].rfind("STREAM DONE", 0), 0u);
    t.keys("q");
    expect_restored(0);
}

}  // namespace
