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
#include "tests/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;

using namespace e2e;

// The probe runs from a shell that says on the terminal's own screen how it ended and
// whether the terminal modes came back as they were.
std::string probe_script(const std::string& probe_env) {
    return "ulimit -c 0\n"
           "before=$(stty -g)\n"
           "printf 'PRIMARY SCREEN\\n'\n" +
           probe_env + " ./term_probe\n" +
           "status=$?\n"
           "after=$(stty -g)\n"
           "if [ \"$before\" = \"$after\" ]; then modes=SAME; else modes=CHANGED; fi\n"
           "echo \"EXIT $status MODES $modes\"\n"
           "exec sleep 600\n";
}

int probe_pid(const Tmux& t) {
    std::smatch m;
    std::string all = t.text_joined();
    if (std::regex_search(all, m, std::regex("PID ([0-9]+)"))) return std::stoi(m[1]);
    return -1;
}

class RealTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
        ::unsetenv("TMUX");
        ::setenv("LANG", "C.UTF-8", 1);
    }
    void start(int cols = 80, int rows = 25, const std::string& env = "") {
        t.start_script(probe_script(env), e2e::test_bin_dir(), cols, rows);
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
            int pid = probe_pid(t);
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
    t.start_script(probe_script(""), e2e::test_bin_dir(), 60, 20);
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

TEST(KeptTerminal, ABadContextAfterAHandOverGivesTheScreenBack) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    ::unsetenv("TMUX");
    Tmux t;
    t.scratch().write("bad.json", "{\"option_word\": ");
    // The predecessor left the alternate screen on, as a hand-over does.
    t.start_script("printf '\\033[?1049h'\nSUITE_TERMINAL_KEPT=1 SUITE_CONTEXT=" + t.scratch().file("bad.json") +
                       " ./suite_probe 2>/dev/null\necho \"EXIT $?\"\nexec sleep 600\n",
                   e2e::test_bin_dir());
    ASSERT_TRUE(t.wait_for("EXIT 2")) << t.text_joined();
    EXPECT_EQ(t.display("#{alternate_on} #{cursor_flag}"), "0 1");
}
