#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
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
