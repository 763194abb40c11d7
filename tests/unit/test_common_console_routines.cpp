/*
 * Checks the routines that write messages, prompts, the status corner and colours to the console,
 * and the pause check that listings make between steps. A test installs a console fed from a key
 * script, calls a routine, then reads back the screen's text, attributes and cursor. Colours and
 * labels come from the shared context, which the fixture resets before a test. What stands on the
 * screen only while a key is awaited is read from the console's frame log instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "common/console_routines.h"
#include "common/context.h"
#include "tests/unit/console_fixture.h"

using namespace common;
using testing_support::row_text;
using testing_support::use_script;

class ConsoleRoutines : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come first, because assigning a fresh context after the colours were
        // set would wipe them.
        ctx() = SharedContext{};
        testing_support::set_test_colors();
    }
};

TEST_F(ConsoleRoutines, MessageColumnRoundsHalvesToEven) {
    struct Case {
        // The column is 39 minus half the length, with halves going to the even neighbour: 35
        // gives 21.5 and so 22, while 25 gives 26.5 and so 26.
        int length, column;
    } cases[] = {{35, 22}, {31, 24}, {36, 21}, {25, 26}, {0, 39}, {1, 38}, {3, 38}};
    for (auto c : cases) EXPECT_EQ(message_column(c.length), c.column) << c.length;
}

TEST_F(ConsoleRoutines, ShowMessageWritesOnRow25WithATone) {
    auto& con = use_script("");
    // The cursor is put somewhere recognisable so that its return to 7,9 after the message can be
    // seen.
    locate(7, 9);
    show_message("INVALID PASSWORD.  TRY AGAIN...");  // 31 characters: column 24
    auto& s = con.screen();
    EXPECT_EQ(row_text(25), std::string(23, ' ') + " INVALID PASSWORD.  TRY AGAIN...");
    EXPECT_EQ(s.attr_at(25, 24), 79);
    EXPECT_EQ(ctx().message_shown, 1);
    EXPECT_EQ(s.row(), 7);
    EXPECT_EQ(s.col(), 9);
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.attr(), 112);  // back to the input colour
    clear_message_line();
    EXPECT_EQ(row_text(25), "");
    EXPECT_EQ(ctx().message_shown, 0);
}

TEST_F(ConsoleRoutines, SetColorMakesTheCodeTheAttribute) {
    auto& con = use_script("");
    // 206 and 143 lie above 127, so they show that the top bit of the attribute is kept as well.
    for (int code : {7, 112, 15, 206, 30, 143}) {
        set_color(code);
        EXPECT_EQ(con.screen().attr(), code);
    }
}

TEST_F(ConsoleRoutines, StatusCornerEndsTheLabelInColumn79) {
    auto& con = use_script("");
    ctx().data_label = "/srv/pay/data/";
    ctx().corner_tag = "E1";
    show_status_corner();
    // The label has 14 characters, so 65 blanks before it place its last one in column 79.
    EXPECT_EQ(row_text(1), std::string(65, ' ') + "/srv/pay/data/");
    EXPECT_EQ(row_text(2), std::string(76, ' ') + "E1");
    ctx().data_label = "";
    // Without clearing, the first label would still stand on row 1 and hide whether an empty label
    // writes anything.
    clear_screen();
    show_status_corner();
    EXPECT_EQ(row_text(1), "");
    (void)con;
}

TEST_F(ConsoleRoutines, PausePromptWithRowZeroGoesHome) {
    auto& con = use_script("");
    // Both variables are written back by the call: row 0 stands for home, and the column 33 is
    // dropped in favour of 1.
    int row = 0, col = 33;
    show_pause_prompt(row, col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(con.screen().row(), 1);
    EXPECT_EQ(con.screen().col(), 1);
    EXPECT_EQ(row_text(25), std::string(16, ' ') + " Press a key to pause or the <Esc> key to quit...");
    EXPECT_EQ(con.screen().attr_at(25, 17), 112);
    EXPECT_EQ(con.screen().attr(), 7);
}

TEST_F(ConsoleRoutines, CheckPauseWithNothingWaitingReturnsAtOnce) {
    use_script("x");  // a key for a waiting read only
    // The old text must be replaced by an empty key, which is how a caller knows that nothing was
    // pressed.
    std::string key = "junk";
    check_pause(key);
    EXPECT_EQ(key, "");
    EXPECT_EQ(row_text(25), "");
}

TEST_F(ConsoleRoutines, CheckPauseHandsBackAWaitingEscWithoutShowingAnything) {
    // Behind {Poll 1} the Esc is found by the check that does not wait, unlike the plain x in the
    // test above.
    use_script("{Poll 1}{Esc}");
    std::string key;
    check_pause(key);
    EXPECT_EQ(key, esc_key);
    EXPECT_EQ(row_text(25), "");
}

TEST_F(ConsoleRoutines, APauseEndedByEscHandsEscBack) {
    auto& con = use_script("{Poll 1}p{Esc}");
    int row = 5, col = 1;
    show_pause_prompt(row, col);
    // The cursor moves away from the prompt's 5,1 so that the end of the pause must restore the
    // present place, not the one given to the prompt.
    locate(9, 4);
    std::string key;
    check_pause(key);
    EXPECT_EQ(key, esc_key);
    // The pause prompt is back and the cursor where the listing left it.
    EXPECT_EQ(row_text(25), std::string(16, ' ') + " Press a key to pause or the <Esc> key to quit...");
    EXPECT_EQ(con.screen().row(), 9);
    EXPECT_EQ(con.screen().col(), 4);
}

TEST_F(ConsoleRoutines, APauseShowsTheContinuePromptWhileItWaits) {
    char path[] = "/tmp/pause-log-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The p starts the pause and the q ends it; the key handed back is the one that ended it.
    use_script("{Poll 1}pq", path);
    std::string key;
    check_pause(key);
    EXPECT_EQ(key, "q");
    std::ifstream in(path);
    std::string header, line;
    std::getline(in, header);
    EXPECT_EQ(header, "=== TEST frame 1: key 1 cursor 25,53 on");
    // The frame header is followed by the 25 screen rows, so after the loop line holds row 25. It
    // is logged at full width: 24 blanks, 28 characters of prompt and 28 blanks make 80.
    for (int r = 1; r <= 25; ++r) std::getline(in, line);
    EXPECT_EQ(line, std::string(24, ' ') + " Press a key to continue... " + std::string(28, ' '));
    unlink(path);
}
