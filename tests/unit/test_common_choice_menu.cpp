// The choice menu: every key of its table, the mark, and the screen it leaves.
#include <gtest/gtest.h>

#include "common/choice_menu.h"
#include "common/console_routines.h"
#include "common/context.h"
#include "tests/unit/headless_script.h"

namespace {

constexpr int first_row = 4, item_col = 30, help_row = 22;

// A menu of `n` items at rows 4 .. 3+n: "A - ITEM 1", ..., "Z - QUIT".
std::vector<common::MenuLine> items(int n) {
    std::vector<common::MenuLine> out;
    for (int i = 1; i <= n; ++i) {
        std::string letter(1, i == n ? 'Z' : static_cast<char>(64 + i));
        out.push_back({first_row + i - 1, item_col, letter + " - " + (i == n ? "QUIT" : "ITEM " + std::to_string(i))});
    }
    return out;
}

const std::vector<common::MenuLine> titles = {{1, 25, "PAYROLL MENU"}, {2, 30, "SECOND TITLE"}};

test::ScriptConsole& run_menu(int n, const std::string& keys) {
    test::set_colours();
    auto& con = test::use_keys(keys);
    common::choose_item(titles, items(n), help_row);
    return con;
}

TEST(ChoiceMenu, KeysOfTheTable) {
    struct Case {
        int items;
        const char* keys;
        int choice;
    } cases[] = {
        {13, "M{Enter}", 1},      // M would be item 13, which only Z chooses
        {13, "MZ", 13},
        {13, "L", 12},            // at once, without Enter
        {13, "l", 12},            // lower case as upper case
        {5, "X{Enter}", 1},       // beyond the items
        {5, "0!{Lbrace}{Enter}", 1},
        {5, "{Enter}", 1},
        {5, "z", 5},
        {5, "D", 4},
        {5, "E{Enter}", 1},       // E would be item 5: the last item is Z only
        {5, "{Up}{Enter}", 5},    // from item 1 to the last
        {5, "{End}{Down}{Enter}", 1},
        {5, "{Down}{Down}{Enter}", 3},
        {5, "{Right}{Right}{Left}{Enter}", 2},
        {5, "{Bksp}{Enter}", 5},
        {5, " {Tab}{Enter}", 3},
        {5, "{End}{Home}{Enter}", 1},
        {5, "{PgDn}{PgUp}{F1}{F10}{Ins}{Del}{Enter}", 1},
        // The digit keys as the keypad: 1 End, 2 Down, 4 Left, 6 Right, 7 Home, 8 Up.
        {5, "1{Enter}", 5},
        {5, "22{Enter}", 3},
        {5, "224{Enter}", 2},
        {5, "66{Enter}", 3},
        {5, "227{Enter}", 1},
        {5, "8{Enter}", 5},
        {5, "3592{Enter}", 2},
        // One item: the mark stays, A is ignored, Z or Enter chooses it.
        {1, "{Down}{Up}{End}A{Enter}", 1},
        {1, "AZ", 1},
        {26, "Y", 25},
        {26, "Z", 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, keys " + c.keys);
        run_menu(c.items, c.keys);
        EXPECT_EQ(common::ctx().menu_choice, c.choice);
    }
}

TEST(ChoiceMenu, LayoutAndMark) {
    auto& con = run_menu(5, "{Down}{Enter}");
    const auto& s = con.waits.at(0);
    EXPECT_EQ(test::text_at(s, 1, 25, 12), "PAYROLL MENU");
    EXPECT_EQ(test::text_at(s, 2, 30, 12), "SECOND TITLE");
    EXPECT_EQ(test::text_at(s, 4, item_col, 10), "A - ITEM 1");
    EXPECT_EQ(test::text_at(s, 8, item_col, 8), "Z - QUIT");
    EXPECT_EQ(test::text_at(s, help_row, 12, 54), "Select your choice by pressing a letter key or use the");
    EXPECT_EQ(test::text_at(s, help_row + 1, 9, 60), "arrow keys and press <enter> when the correct one is marked.");
    EXPECT_EQ(s.attr_at(help_row, 12), test::highlight);
    EXPECT_EQ(s.attr_at(1, 25), test::normal);
    // The mark: the blank left of item 1 and "A -" in the bar colour, the rest normal.
    for (int c = item_col - 1; c < item_col + 3; ++c) EXPECT_EQ(s.attr_at(4, c), test::bar) << c;
    EXPECT_EQ(s.attr_at(4, item_col + 3), test::normal);
    EXPECT_EQ(s.attr_at(5, item_col), test::normal);
    EXPECT_EQ(s.row(), 4);
    EXPECT_EQ(s.col(), item_col);
    EXPECT_TRUE(s.cursor_visible());
    // After Down the mark moved to item 2; item 1 is normal again.
    const auto& moved = con.waits.at(1);
    for (int c = item_col - 1; c < item_col + 3; ++c) {
        EXPECT_EQ(moved.attr_at(4, c), test::normal) << c;
        EXPECT_EQ(moved.attr_at(5, c), test::bar) << c;
    }
    EXPECT_EQ(moved.row(), 5);
    EXPECT_EQ(moved.col(), item_col);
    EXPECT_EQ(test::text_at(moved, 5, item_col - 1, 11), " B - ITEM 2");
}

TEST(ChoiceMenu, StatusCornerShown) {
    test::set_colours();
    common::ctx().data_label = "C:\\DATA";
    common::ctx().corner_tag = "PR";
    auto& con = test::use_keys("{Enter}");
    common::choose_item(titles, items(3), help_row);
    EXPECT_EQ(test::text_at(con.waits.at(0), 1, 73, 7), "C:\\DATA");
    EXPECT_EQ(test::text_at(con.waits.at(0), 2, 77, 2), "PR");
}

TEST(ChoiceMenu, ChoosingByLetterShowsNoMarkOnTheChoice) {
    auto& con = run_menu(5, "C");
    ASSERT_EQ(con.waits.size(), 1u);
    for (int c = item_col - 1; c < item_col + 3; ++c) EXPECT_EQ(con.waits[0].attr_at(6, c), test::normal);
}

TEST(ChoiceMenu, ScreenClearedOnReturn) {
    run_menu(5, "{Down}{Enter}");
    auto& s = test::screen();
    for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(test::text_at(s, r, 1, 80), std::string(80, ' ')) << r;
        EXPECT_EQ(s.attr_at(r, 40), test::normal) << r;
    }
    EXPECT_EQ(s.attr(), test::normal);
}

}  // namespace
