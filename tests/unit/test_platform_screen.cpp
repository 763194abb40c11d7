/*
 * Drives a ScreenBuffer of 25 rows by 80 columns and reads back its cells, cursor, attribute and
 * damage ranges. Rows 1 to 24 wrap and scroll, while row 25 stays apart from both.
 */
#include <gtest/gtest.h>

#include "platform/screen.h"

using platform::ScreenBuffer;

namespace {
// Rows and columns count from 1 but the string from 0, so column 78 is at index 77.
std::string row_of(const ScreenBuffer& s, int r) {
    std::string out;
    for (int c = 1; c <= 80; ++c) out += static_cast<char>(s.char_at(r, c));
    return out;
}
}  // namespace

TEST(ScreenBuffer, TextPastColumn80ContinuesOnTheNextRow) {
    ScreenBuffer s;
    s.locate(3, 78);
    // A, B and C fill columns 78 to 80; D and E go to columns 1 and 2 of row 4, leaving the cursor
    // at column 3.
    s.write("ABCDE");
    EXPECT_EQ(row_of(s, 3).substr(77), "ABC");
    EXPECT_EQ(row_of(s, 4).substr(0, 3), "DE ");
    EXPECT_EQ(s.row(), 4);
    EXPECT_EQ(s.col(), 3);
}

TEST(ScreenBuffer, WritingColumn80LeavesTheCursorThereUntilTheNextCharacter) {
    ScreenBuffer s;
    s.locate(5, 71);
    // Ten characters from column 71 end exactly at column 80, so the wrap is pending and not yet
    // done.
    s.write(std::string(10, 'x'));
    EXPECT_EQ(s.row(), 5);
    EXPECT_TRUE(s.wrap_pending());
    s.new_line();  // one line end, not two
    EXPECT_EQ(s.row(), 6);
    EXPECT_EQ(s.col(), 1);
}

TEST(ScreenBuffer, LineEndOnRow24ScrollsRows1To24AndKeepsRow25) {
    ScreenBuffer s;
    s.locate(1, 1);
    s.write("first");
    s.locate(2, 1);
    s.write("second");
    s.locate(25, 1);
    s.write("message");
    s.locate(24, 1);
    // The line end moves rows 2 to 24 up by one: "first" is lost, "bottom" lands on row 23 and row
    // 24 becomes blank.
    s.write("bottom\n");
    EXPECT_EQ(row_of(s, 1).substr(0, 6), "second");
    EXPECT_EQ(row_of(s, 23).substr(0, 6), "bottom");
    EXPECT_EQ(row_of(s, 24), std::string(80, ' '));
    EXPECT_EQ(row_of(s, 25).substr(0, 7), "message");
    EXPECT_EQ(s.row(), 24);
}

TEST(ScreenBuffer, Row25NeverScrollsNorWraps) {
    ScreenBuffer s;
    s.locate(1, 1);
    s.write("top");
    s.locate(25, 75);
    s.write("0123456789");
    // Columns 75 to 80 take six characters; "6789" is dropped.
    EXPECT_EQ(row_of(s, 25).substr(74), "012345");
    EXPECT_EQ(row_of(s, 1).substr(0, 3), "top");
    s.new_line();
    EXPECT_EQ(s.row(), 25);
    EXPECT_EQ(row_of(s, 1).substr(0, 3), "top");
}

TEST(ScreenBuffer, ForegroundAndBackgroundMakeTheAttribute) {
    struct Case {
        int fg, bg, attr;
    } cases[] = {{7, 0, 7}, {0, 7, 112}, {15, 0, 15}, {30, 12, 206}, {11, 1, 27}};
    // The attribute is background * 16 + foreground: 1 * 16 + 11 = 27. For 30 and 12 the
    // background keeps its low three bits, 4, and the foreground's 16 becomes 128: 128 + 64 + 14 =
    // 206.
    for (auto c : cases) {
        ScreenBuffer s;
        s.set_foreground(c.fg);
        s.set_background(c.bg);
        EXPECT_EQ(s.attr(), c.attr) << c.fg << "/" << c.bg;
    }
}

TEST(ScreenBuffer, DamageCoversOnlyChangedCells) {
    ScreenBuffer s;
    // Starts from no damage, so only the cells written below can count.
    s.clear_damage();
    s.locate(10, 20);
    s.write("abc");
    EXPECT_FALSE(s.row_damaged(9));
    ASSERT_TRUE(s.row_damaged(10));
    EXPECT_EQ(s.damage_lo(10), 20);
    EXPECT_EQ(s.damage_hi(10), 22);
    s.clear_damage();
    s.locate(10, 20);
    s.write("abc");  // same cells again: nothing to redraw
    EXPECT_FALSE(s.row_damaged(10));
}
