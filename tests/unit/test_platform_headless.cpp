#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/headless_console.h"
#include "platform/keys.h"

using namespace platform;

namespace {
std::function<int()> source(const std::string& text) {
    return [text, pos = std::size_t{0}]() mutable -> int {
        return pos < text.size() ? static_cast<unsigned char>(text[pos++]) : -1;
    };
}
}  // namespace

TEST(HeadlessConsole, PollsSeeOnlyKeysMarkedForThem) {
    HeadlessConsole con(source("a{Poll 2}b{Poll 1}c"), "", false, "T");
    EXPECT_EQ(con.read_key(false), "");  // "a" waits for a read that waits
    EXPECT_EQ(con.read_key(true), "a");
    EXPECT_EQ(con.read_key(false), "");  // first poll
    EXPECT_EQ(con.read_key(false), "b");  // second poll
    EXPECT_EQ(con.read_key(false), "c");
    EXPECT_EQ(con.read_key(false), "");  // script used up: polls see nothing
}

TEST(HeadlessConsole, AWaitingReadTakesAPollKeyToo) {
    HeadlessConsole con(source("{Poll 5}{Esc}"), "", false, "T");
    EXPECT_EQ(con.read_key(true), "\x1b");
}

TEST(HeadlessConsole, FramesAndTonesGoToTheLog) {
    char path[] = "/tmp/headless-log-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        HeadlessConsole con(source("x"), path, true, "PROG");
        con.screen().locate(3, 5);
        con.screen().set_attr(0x1e);
        con.screen().write("Hi\x18");
        con.tone(1200, 3);
        con.beep();
        EXPECT_EQ(con.read_key(true), "x");
        con.screen().set_cursor_visible(false);
        con.finish(0);
    }
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    unlink(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(ss, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u + 2 * 51);
    EXPECT_EQ(lines[0], "=== tone 1200 Hz 3 ticks");
    EXPECT_EQ(lines[1], "=== beep");
    EXPECT_EQ(lines[2], "=== PROG frame 1: key 1 cursor 3,8 on");
    EXPECT_EQ(lines[2 + 3], "    Hi\xe2\x86\x91" + std::string(73, ' '));  // code 24 is an up arrow
    EXPECT_EQ(lines[2 + 26 + 2].substr(8, 6), "1e1e1e");
    EXPECT_EQ(lines[2 + 26 + 2].substr(0, 8), "07070707");
    EXPECT_EQ(lines[2 + 51], "=== PROG frame 2: exit 0 cursor 3,8 off");
}

// A report's poll skips the call while the console says no poll can see anything. Held
// to the plain poll: two consoles on one script, one always asked, one asked only when
// the flag allows, must answer every poll and every waited key alike, in random orders of
// polls and waits over scripts with and without {Poll N} keys.
TEST(HeadlessConsole, SkippingPollsWhileTheySeeNothingChangesNoAnswer) {
    struct Script {
        std::string text;
        int keys;
    };
    const std::vector<Script> scripts = {
        {"", 0},
        {"ab", 2},
        {"{Poll 1}x", 1},
        {"a{Poll 3}{Esc}b{Poll 1}c{Poll 2}d", 5},
        {"{Poll 2}a{Poll 2}bc{Poll 5}{Esc}", 4},
        {"xy{Poll 4}z", 3},
    };
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 16;
    };
    for (const Script& script : scripts) {
        for (int round = 0; round < 50; ++round) {
            HeadlessConsole plain(source(script.text), "", false, "T");
            HeadlessConsole fast(source(script.text), "", false, "T");
            int taken = 0;
            for (int step = 0; step < 40; ++step) {
                // A wait past the script's end would end the process.
                const bool wait = taken < script.keys && next() % 4 == 0;
                const std::string a = plain.read_key(wait);
                const std::string b = !wait && fast.polls_see_nothing() ? std::string{} : fast.read_key(wait);
                ASSERT_EQ(a, b) << "script \"" << script.text << "\" round " << round << " step " << step;
                if (!a.empty()) ++taken;
            }
        }
    }
}

// The console the inline console() returns is always the one set last: already the new
// one while the old one is destroyed, none once it is taken away.
TEST(HeadlessConsole, SetConsoleReplacesTheOneConsoleReturns) {
    // What console() named while a console was destroyed (null: no console open).
    using Seen = std::optional<const Console*>;
    struct Watched : HeadlessConsole {
        explicit Watched(Seen& seen) : HeadlessConsole(source(""), "", false, "T"), seen_(seen) {}
        ~Watched() override { seen_ = console_is_open() ? &console() : nullptr; }
        Seen& seen_;
    };
    Seen seen_by_first, seen_by_second;
    auto first = std::make_unique<Watched>(seen_by_first);
    const Console* first_ptr = first.get();
    set_console(std::move(first));
    ASSERT_TRUE(console_is_open());
    EXPECT_EQ(&console(), first_ptr);

    auto second = std::make_unique<Watched>(seen_by_second);
    const Console* second_ptr = second.get();
    set_console(std::move(second));
    EXPECT_EQ(&console(), second_ptr);
    EXPECT_EQ(seen_by_first, Seen(second_ptr));

    set_console(nullptr);
    EXPECT_FALSE(console_is_open());
    EXPECT_EQ(seen_by_second, Seen(nullptr));
}
