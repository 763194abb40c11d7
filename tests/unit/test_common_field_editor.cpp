// The field editor as the user meets it: a field on the screen, keys typed, Enter.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/field_editor.h"
#include "tests/unit/headless_script.h"

namespace {

// The field's first column is 20, so its brackets stand in column 19 and in column 20 plus the
// width.
constexpr int row = 10, col = 20;

// One row of the table: how the field is set up, what is typed, and what must be left in the
// context. The preset is not passed to the editor but printed on the screen, from where the editor
// takes its default.
struct FieldCase {
    const char* name;
    bool numeric;
    bool upper;
    int width;
    int decimals;
    const char* preset;  // what stands in the field before the call
    const char* keys;
    // Trailing blanks count, so a short value is padded: 12 in a field of five is "12   ".
    const char* result;  // input_text, exactly `width` characters
};

// Typing overwrites at the cursor, which starts in the first column. In "typing replaces the
// default" the 42 is first moved to the left, then 7 covers the 4 and leaves 72. In "Left and
// Right" the x lands on the third column and moves the cursor to the fourth; two steps left reach
// the second, where y replaces B. Ins pushes the rest of the field right and drops the last
// character, so ABCDE with Ins on B becomes "A BCD", and x then fills the gap.
const FieldCase cases[] = {
    // Numeric fields start left-aligned, "0" when blank, and show a fitted picture.
    {"blank numeric starts as 0", true, false, 5, 0, "", "12{Enter}", "12   "},
    {"blank numeric Enter gives 0", true, false, 5, 0, "", "{Enter}", "0    "},
    {"two places", true, false, 10, 2, "", "1234.5{Enter}", "1234.50   "},
    {"no places rounds", true, false, 5, 0, "", "12.7{Enter}", "13   "},
    {"negative", true, false, 5, 0, "", "-5{Enter}", "-5   "},
    {"negative with places", true, false, 8, 2, "", "-0.125{Enter}", "-0.13   "},
    {"leading blanks shifted out", true, false, 5, 0, "   42", "{Enter}", "42   "},
    {"typing replaces the default", true, false, 5, 0, "   42", "7{Enter}", "72   "},
    {"Ctrl-D blanks the field", true, false, 5, 0, "   42", "{Ctrl-D}7{Enter}", "7    "},
    {"blank inside a number ends it", true, false, 5, 0, "", "1 2{Enter}", "1    "},
    {"a number past the last column", true, false, 5, 0, "", "123456{Enter}", "12345"},
    {"rounding that needs one more digit", true, false, 5, 0, "", "99.7{Enter}", "100  "},
    {"letter refused", true, false, 5, 0, "", "1x2{Enter}", "12   "},
    {"Esc and Tab refused", true, false, 5, 0, "", "1{Esc}{Tab}2{Enter}", "12   "},
    {"not a number shows 0", true, false, 5, 2, "", "-{Enter}", "0.00 "},
    // Text fields.
    {"four letters in three columns", false, false, 3, 0, "", "ABCD{Enter}", "ABC"},
    {"upper-case flag", false, true, 12, 0, "", "a.dat{Enter}", "A.DAT       "},
    {"no upper-case flag", false, false, 12, 0, "", "a.dat{Enter}", "a.dat       "},
    {"Enter accepts the default", false, true, 10, 0, "OLD.TXT", "{Enter}", "OLD.TXT   "},
    {"control keys ignored in text", false, false, 5, 0, "", "A{Esc}{Tab}{Ctrl-A}B{Enter}", "AB   "},
    {"other two-character keys ignored", false, false, 5, 0, "", "{Up}{Down}{F1}{PgUp}{PgDn}A{Enter}", "A    "},
    {"characters past ~ ignored", false, false, 5, 0, "", "A{Code 200}{Code 127}B{Enter}", "AB   "},
    {"Left and Right", false, false, 5, 0, "ABCDE", "{Right}{Right}x{Left}{Left}y{Enter}", "AyxDE"},
    {"Left stops at the first column", false, false, 5, 0, "ABCDE", "{Left}{Left}Z{Enter}", "ZBCDE"},
    {"Right stops at the last column", false, false, 5, 0, "ABCDE",
     "{Right}{Right}{Right}{Right}{Right}{Right}X{Enter}", "ABCDX"},
    {"typing past the last column ignored", false, false, 5, 0, "ABCDE", "{End}XY{Enter}", "ABCDX"},
    {"Home", false, false, 5, 0, "ABCDE", "{End}{Home}Z{Enter}", "ZBCDE"},
    {"End after the last non-blank", false, false, 8, 0, "AB", "{End}C{Enter}", "ABC     "},
    {"End on an empty field", false, false, 5, 0, "", "{End}C{Enter}", "C    "},
    {"End on a filled last column", false, false, 5, 0, "AB  C", "{End}X{Enter}", "AB  X"},
    {"Ins at the first column", false, false, 5, 0, "ABCDE", "{Ins}{Enter}", " ABCD"},
    {"Ins at the last column", false, false, 5, 0, "ABCDE", "{End}{Ins}{Enter}", "ABCD "},
    {"Ins keeps the cursor", false, false, 5, 0, "ABCDE", "{Right}{Ins}x{Enter}", "AxBCD"},
    {"Ins past the field does nothing", false, false, 3, 0, "", "ABC{Ins}{Enter}", "ABC"},
    {"Del at the first column", false, false, 5, 0, "ABCDE", "{Del}{Enter}", "BCDE "},
    {"Del at the last column", false, false, 5, 0, "ABCDE", "{End}{Del}{Enter}", "ABCD "},
    {"Del past the field does nothing", false, false, 3, 0, "", "ABC{Del}{Enter}", "ABC"},
    {"Ctrl-E from the cursor", false, false, 5, 0, "ABCDE", "{Right}{Right}{Ctrl-E}x{Enter}", "ABx  "},
    {"Backspace", false, false, 5, 0, "", "AB{Bksp}C{Enter}", "AC   "},
    {"Backspace at the first column", false, false, 5, 0, "ABCDE", "{Bksp}{Enter}", "ABCDE"},
    {"Backspace from past the field", false, false, 3, 0, "", "ABC{Bksp}Z{Enter}", "ABZ"},
};

TEST(FieldEditor, KeysOfTheTable) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The colours are set by way of a fresh context, so neither input_text nor a message flag
        // is carried over from the case before.
        test::set_colours();
        test::use_keys(c.keys);
        // The screen belongs to the console that use_keys has just installed; a reference taken
        // before that call would point into the console it replaces.
        auto& s = test::screen();
        // Sentinels around the field and its brackets show that nothing leaves it.
        common::locate(row, col - 2);
        common::print("<");
        common::locate(row, col + c.width + 1);
        common::print(">");
        common::locate(row, col);
        common::print(c.preset);
        // Printing the preset moved the cursor, and the editor takes the field's first column from
        // where the cursor stands.
        common::locate(row, col);
        int width = c.width, decimals = c.decimals;
        common::edit_field(width, decimals, c.numeric ? "Y" : "N", c.upper ? "Y" : "N");
        EXPECT_EQ(common::ctx().input_text, c.result);
        // The sentinel is untouched and the opening bracket beside it has been blanked again.
        EXPECT_EQ(test::text_at(s, row, col - 2, 2), "< ");
        EXPECT_EQ(test::text_at(s, row, col + c.width, 2), " >");
        // Whatever colours were used while editing, later output must go on in the normal one.
        EXPECT_EQ(s.attr(), test::normal);
    }
}

TEST(FieldEditor, TheFieldIsDrawnAndAccepted) {
    test::set_colours();
    // The console keeps a copy of the screen before each waited key: waits[0] before a, waits[1]
    // before b and waits[2] before Enter.
    auto& con = test::use_keys("ab{Enter}");
    common::locate(row, col);
    int width = 5, decimals = 0;
    common::edit_field(width, decimals, "N", "Y");
    // While editing: brackets and field in the input colour, the cursor on the field.
    const auto& first = con.waits.at(0);
    EXPECT_EQ(test::text_at(first, row, col - 1, 7), "[     ]");
    EXPECT_EQ(first.attr_at(row, col - 1), test::input);
    EXPECT_EQ(first.attr_at(row, col + 2), test::input);
    // With a width of 5 the closing bracket stands at col + 5, just outside the field but in the
    // same colour.
    EXPECT_EQ(first.attr_at(row, col + 5), test::input);
    EXPECT_EQ(first.row(), row);
    EXPECT_EQ(first.col(), col);
    EXPECT_TRUE(first.cursor_visible());
    // Both letters were typed in lower case and already show as capitals before Enter, so the
    // conversion happens as the keys arrive.
    const auto& third = con.waits.at(2);
    EXPECT_EQ(test::text_at(third, row, col - 1, 7), "[AB   ]");
    EXPECT_EQ(third.col(), col + 2);
    // After Enter: brackets gone in the normal colour, the value in the highlight colour.
    auto& s = test::screen();
    EXPECT_EQ(test::text_at(s, row, col - 1, 7), " AB    ");
    EXPECT_EQ(s.attr_at(row, col - 1), test::normal);
    EXPECT_EQ(s.attr_at(row, col + 5), test::normal);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.attr_at(row, col + i), test::highlight) << i;
    EXPECT_EQ(common::ctx().input_text, "AB   ");
}

// On Enter the typed text is read as a number, rounded to the given places and drawn again from
// the first column: 12.7 without places becomes 13, and an untouched field of three with one place
// becomes 0.0.
TEST(FieldEditor, NumericFieldShowsTheFittedValue) {
    struct Case {
        const char* keys;
        int width, decimals;
        const char* shown;  // the field's columns after Enter
        int cursor_col;     // where the cursor ends
    } shown_cases[] = {
        {"12{Enter}", 5, 0, "12   ", col},
        {"1234.5{Enter}", 10, 2, "1234.50   ", col},
        {"12.7{Enter}", 5, 0, "13   ", col},
        {"-5{Enter}", 5, 0, "-5   ", col},
        {"{Enter}", 3, 1, "0.0", col},
    };
    for (const auto& c : shown_cases) {
        SCOPED_TRACE(c.keys);
        test::set_colours();
        auto& con = test::use_keys(c.keys);
        common::locate(row, col);
        int width = c.width, decimals = c.decimals;
        common::edit_field(width, decimals, "Y", "N");
        auto& s = test::screen();
        EXPECT_EQ(test::text_at(s, row, col, c.width), c.shown);
        // The cursor goes back to the first column of the field however long the value is.
        EXPECT_EQ(s.col(), c.cursor_col);
        EXPECT_EQ(s.attr_at(row, col), test::highlight);
        // The blank field started as "0" in the first column.
        EXPECT_EQ(test::text_at(con.waits.at(0), row, col, 1), "0");
    }
}

TEST(FieldEditor, NumbersOnlyMessageUntilTheNextKey) {
    // The tone leaves no trace on the screen, so it is looked for in a log file with a unique
    // name.
    char log_name[] = "/tmp/field-editor-log-XXXXXX";
    int fd = ::mkstemp(log_name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    test::set_colours();
    auto& con = test::use_keys("1x2{Enter}", log_name);
    common::locate(row, col);
    int width = 5, decimals = 0;
    common::edit_field(width, decimals, "Y", "N");
    // Before the key after "x": the message on row 25 in the warning colour; the
    // cursor still in the field, which holds only the digit.
    const auto& after_x = con.waits.at(2);
    const std::string text = "NUMBERS ONLY, PLEASE.  TRY AGAIN...";
    // The text has 35 characters, which places the message in column 22. A blank is drawn on both
    // sides, so the text itself starts in column 23, and 37 columns are compared.
    int start = common::message_column(static_cast<int>(text.size()));
    EXPECT_EQ(test::text_at(after_x, 25, start, static_cast<int>(text.size()) + 2), " " + text + " ");
    EXPECT_EQ(after_x.attr_at(25, start + 1), test::warning);
    EXPECT_EQ(after_x.row(), row);
    // The refused letter took no column: the cursor is still just behind the 1.
    EXPECT_EQ(after_x.col(), col + 1);
    EXPECT_EQ(test::text_at(after_x, row, col, 5), "1    ");
    // The next key cleared it.
    const auto& after_2 = con.waits.at(3);
    EXPECT_EQ(test::text_at(after_2, 25, 1, 80), std::string(80, ' '));
    EXPECT_EQ(common::ctx().message_shown, 0);
    EXPECT_EQ(common::ctx().input_text, "12   ");
    std::ifstream in(log_name);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_NE(all.str().find("=== tone 1200 Hz 3 ticks"), std::string::npos);
    ::unlink(log_name);
}

TEST(FieldEditor, CursorJustRightOfAFullField) {
    test::set_colours();
    auto& con = test::use_keys("ABCD{Enter}");
    common::locate(row, col);
    int width = 3, decimals = 0;
    common::edit_field(width, decimals, "N", "N");
    // After ABC the cursor stands on the "]"; D changed nothing.
    const auto& before_enter = con.waits.at(4);
    EXPECT_EQ(before_enter.col(), col + 3);
    EXPECT_EQ(test::text_at(before_enter, row, col - 1, 5), "[ABC]");
    EXPECT_EQ(common::ctx().input_text, "ABC");
}

TEST(FieldEditor, ValueWiderThanTheField) {
    // The fitted picture stands as it is; the field's own columns are the result.
    test::set_colours();
    test::use_keys("12{Enter}");
    common::locate(row, col);
    // Two places turn 12 into 12.00, five columns in a field of two. The drawing runs three
    // columns past the field, while input_text is cut to the field's own two.
    int width = 2, decimals = 2;
    common::edit_field(width, decimals, "Y", "N");
    EXPECT_EQ(test::text_at(test::screen(), row, col, 5), "12.00");
    EXPECT_EQ(common::ctx().input_text, "12");
}

TEST(FieldEditor, EndWalksBackOverBlanks) {
    test::set_colours();
    auto& con = test::use_keys("{End}{Enter}");
    common::locate(row, col);
    common::print("AB");
    common::locate(row, col);
    int width = 8, decimals = 0;
    common::edit_field(width, decimals, "N", "N");
    // End lands on the first blank after B, in column 22, not on the last of the eight columns, so
    // that typing goes on from the text.
    EXPECT_EQ(con.waits.at(1).col(), col + 2);
}

TEST(FieldEditor, FieldEndingAtTheLastScreenColumn) {
    test::set_colours();
    test::use_keys("ABCDE{Left}x{Enter}");
    // A width of 5 from column 76 ends in column 80, the last of the screen, which leaves no
    // column for the closing bracket. After five letters the cursor is past the field, and Left
    // has to bring it back onto the E for x to replace it.
    common::locate(row, 76);
    int width = 5, decimals = 0;
    common::edit_field(width, decimals, "N", "N");
    EXPECT_EQ(common::ctx().input_text, "ABCDx");
    EXPECT_EQ(test::text_at(test::screen(), row, 75, 6), " ABCDx");
}

// The places before the point are counted after rounding, plus one for a minus sign: 99.7 becomes
// 100 and needs three, and -1234.567 needs five. -0.2 rounds to zero and gets no place for a sign.
// The count stops at 13, so 5e13 with its 14 digits gets the same picture as 1e12.
TEST(FittedNumber, PictureFitsTheRoundedValue) {
    struct Case {
        double value;
        int decimals;
        const char* picture;
    } picture_cases[] = {
        {12, 0, "##"},          {1234.5, 2, "####.##"}, {12.7, 0, "##"},      {-5, 0, "##"},
        {0, 0, "#"},            {0, 2, "#.##"},         {9.4, 0, "#"},        {99.7, 0, "###"},
        {-0.2, 0, "#"},         {-1234.567, 2, "#####.##"}, {1e12, 0, "#############"},
        {5e13, 0, "#############"},
    };
    for (const auto& c : picture_cases)
        EXPECT_EQ(common::fitted_picture(c.value, c.decimals), c.picture) << c.value << " " << c.decimals;
}

TEST(FittedNumber, WrittenAtTheCursor) {
    test::set_colours();
    // The script is empty because the routine only writes and waits for no key.
    test::use_keys("");
    common::locate(5, 10);
    double value = -1234.567;
    int decimals = 2;
    common::show_fitted_number(value, decimals);
    auto& s = test::screen();
    EXPECT_EQ(test::text_at(s, 5, 10, 8), "-1234.57");
    EXPECT_EQ(s.row(), 5);
    // The number takes eight columns, but the cursor is put back on its first one, so a caller has
    // to move on before printing more.
    EXPECT_EQ(s.col(), 10);
    // Here the text is neither padded nor cut, as no field width is involved.
    EXPECT_EQ(common::ctx().input_text, "-1234.57");
}

}  // namespace
