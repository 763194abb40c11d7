/*
 * Replays the bytes TerminalRenderer sends onto a model terminal and checks that it ends up like
 * the ScreenBuffer they were drawn from. A test edits the buffer, render() collects the output,
 * Vt::feed carries it out, and expect_same compares text, colours and cursor. The renderer sends
 * only what changed since its last render, so its outputs must reach the same Vt in order, with
 * none left out. Some tests also limit the byte count, because a full redraw would pass the
 * comparison too.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/terminal_console.h"

using platform::ScreenBuffer;
using platform::TerminalRenderer;

namespace {

// A small VT model: enough of the sequences the renderer sends to replay them onto
// a grid and compare it with the screen buffer. Unknown sequences fail the test.
struct Vt {
    std::vector<std::vector<std::string>> cells = std::vector<std::vector<std::string>>(25, std::vector<std::string>(80, " "));
    // The colour parameters each cell was drawn with. They start empty, unlike anything the
    // renderer sends for an attribute, so a cell it never drew fails the comparison even when
    // blank is right.
    std::vector<std::vector<std::string>> sgr = std::vector<std::vector<std::string>>(25, std::vector<std::string>(80, ""));
    int row = 1, col = 1, top = 1, bottom = 25;
    bool cursor_on = true;
    std::string cur_sgr;

    // Moves only the rows between the margins, from the top down so that a row is copied before it
    // is overwritten. The freed bottom row takes the colour set last.
    void scroll_up() {
        for (int r = top; r < bottom; ++r) cells[r - 1] = cells[r], sgr[r - 1] = sgr[r];
        cells[bottom - 1].assign(80, " ");
        sgr[bottom - 1].assign(80, cur_sgr);
    }
    void feed(const std::string& s) {
        for (std::size_t i = 0; i < s.size();) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == 0x1b) {
                ASSERT_LT(i + 1, s.size());
                ASSERT_EQ(s[i + 1], '[') << "only CSI expected";
                std::size_t j = i + 2;
                while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';' || s[j] == '?')) ++j;
                ASSERT_LT(j, s.size());
                std::string p = s.substr(i + 2, j - i - 2);
                char f = s[j];
                // Gives dflt for a missing or empty parameter. The added semicolon closes the last
                // one: from "5", num(0, 1) is 5 and num(1, 1) falls back to 1.
                auto num = [&](int idx, int dflt) {
                    std::vector<std::string> parts;
                    std::string cur;
                    for (char ch : p + ";") {
                        if (ch == ';') parts.push_back(cur), cur.clear();
                        else cur += ch;
                    }
                    if (idx >= static_cast<int>(parts.size()) || parts[idx].empty()) return dflt;
                    return std::stoi(parts[idx]);
                };
                // Setting the margins homes the cursor, as on a real terminal, so the renderer has
                // to place it again afterwards. J blanks the text but keeps the cursor and the
                // stored colours.
                if (f == 'H') row = num(0, 1), col = num(1, 1);
                else if (f == 'G') col = num(0, 1);
                else if (f == 'm') cur_sgr = p;
                else if (f == 'r') top = num(0, 1), bottom = num(1, 25), row = col = 1;
                else if (f == 'J') {
                    for (auto& r : cells) r.assign(80, " ");
                } else if (f == 'h' && p == "?25") cursor_on = true;
                else if (f == 'l' && p == "?25") cursor_on = false;
                else ADD_FAILURE() << "unexpected sequence " << p << f;
                i = j + 1;
            } else if (c == '\n') {
                if (row == bottom) scroll_up();
                else ++row;
                ++i;
            } else {
                // The lead byte gives the length: 0xE2, which starts the box characters, is below
                // 0xF0 and means 3 bytes. Control bytes other than Esc and line feed would land in
                // a cell as text.
                std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                ASSERT_GE(col, 1);
                ASSERT_LE(col, 80) << "written past column 80";
                cells[row - 1][col - 1] = s.substr(i, len);
                sgr[row - 1][col - 1] = cur_sgr;
                // The cursor stays on column 80, so a further character without a move overwrites
                // that cell instead of starting the next row.
                if (col < 80) ++col;
                i += len;
            }
        }
    }
    std::string row_text(int r) const {
        std::string out;
        for (const auto& c : cells[r - 1]) out += c;
        return out;
    }
};

std::string buffer_row(const ScreenBuffer& s, int r) {
    std::string out;
    for (int c = 1; c <= 80; ++c) out += platform::cp437_to_utf8(s.char_at(r, c));
    return out;
}

std::string render(TerminalRenderer& t, ScreenBuffer& s) {
    std::string out;
    t.render(s, out);
    return out;
}

// Stops at the first row or cell that differs. The cursor's place counts only while it is visible;
// a hidden one may stand anywhere.
void expect_same(const Vt& vt, const ScreenBuffer& s) {
    static const std::vector<std::string> sgr_of = [] {
        std::vector<std::string> v;
        for (int a = 0; a < 256; ++a) v.push_back(TerminalRenderer::sgr(static_cast<std::uint8_t>(a)));
        return v;
    }();
    for (int r = 1; r <= 25; ++r) {
        ASSERT_EQ(vt.row_text(r), buffer_row(s, r)) << "row " << r;
        for (int c = 1; c <= 80; ++c)
            ASSERT_EQ("\x1b[" + vt.sgr[r - 1][c - 1] + "m", sgr_of[s.attr_at(r, c)]) << "row " << r << " col " << c;
    }
    if (s.cursor_visible()) {
        EXPECT_EQ(vt.row, s.row());
        EXPECT_EQ(vt.col, s.col());
    }
    EXPECT_EQ(vt.cursor_on, s.cursor_visible());
}

}  // namespace

// CGA has blue as 1 and red as 4, ANSI the other way round. 206 is 128 + 4 * 16 + 14: blink gives
// 5, foreground 14 gives 93, background 4 gives 41. The leading 0 drops an earlier blink.
TEST(TerminalRender, ColoursFollowTheCgaOrder) {
    struct {
        int attr;
        const char* sgr;
        const char* what;
    } cases[] = {
        {7, "\x1b[0;37;40m", "light grey on black"},
        {112, "\x1b[0;30;47m", "black on light grey"},
        {15, "\x1b[0;97;40m", "bright white on black"},
        {30, "\x1b[0;93;44m", "yellow on blue"},
        {27, "\x1b[0;96;44m", "bright cyan on blue"},
        {19, "\x1b[0;36;44m", "cyan on blue"},
        {206, "\x1b[0;5;93;41m", "blinking yellow on red"},
        {0x21, "\x1b[0;34;42m", "blue on green"},
        {0x64, "\x1b[0;31;43m", "red on brown"},
        {0x58, "\x1b[0;90;45m", "dark grey on magenta"},
        {0x8D, "\x1b[0;5;95;40m", "blinking light magenta on black"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalRenderer::sgr(static_cast<std::uint8_t>(c.attr)), c.sgr) << c.attr << " " << c.what;
}

TEST(TerminalRender, FirstRenderDrawsEveryCellAndCodePage437AsUtf8) {
    ScreenBuffer s;
    s.locate(3, 5);
    s.set_attr(30);
    s.write("\xc9\xcd\xbb caf\x82");
    s.locate(25, 80);
    s.put_char('Z');
    s.locate(10, 10);
    TerminalRenderer t;
    Vt vt;
    vt.feed(render(t, s));
    expect_same(vt, s);
    // Offsets are bytes: after four blanks come three box characters of 3 bytes, four ASCII bytes
    // and 2 bytes for the accented letter, 15 in all.
    EXPECT_EQ(vt.row_text(3).substr(4, 15), "\u2554\u2550\u2557 caf\u00e9");
    // Nothing changed: nothing to send.
    EXPECT_EQ(render(t, s), "");
}

TEST(TerminalRender, TypingOneCharacterWritesOnlyThatCell) {
    ScreenBuffer s;
    s.set_attr(0x1F);
    s.clear();
    s.locate(12, 30);
    TerminalRenderer t;
    Vt vt;
    vt.feed(render(t, s));
    s.put_char('A');
    std::string out = render(t, s);
    vt.feed(out);
    expect_same(vt, s);
    EXPECT_LT(out.size(), 64u) << out;
    EXPECT_EQ(out, "A");  // the cursor was there and moves on by itself
    // Typing elsewhere in another colour: a move, the colour, the cell, the move back.
    s.locate(5, 70);
    s.set_attr(206);
    s.put_char('B');
    s.locate(12, 31);
    out = render(t, s);
    vt.feed(out);
    expect_same(vt, s);
    EXPECT_LT(out.size(), 64u);
}

TEST(TerminalRender, ScrollingSendsAScrollAndTheNewRowOnly) {
    ScreenBuffer s;
    TerminalRenderer t;
    Vt vt;
    s.locate(25, 17);
    s.write(" Press a key to pause or the <Esc> key to quit... ");
    s.locate(1, 1);
    std::size_t total = 0;
    int lines = 300;
    for (int i = 0; i < lines; ++i) {
        // The filler moves on by one letter per line, so neighbouring rows differ in all its
        // columns and redrawing instead of scrolling would cost well over 1000 bytes a line.
        std::string line = "LINE " + std::to_string(i) + " ";
        while (line.size() < 80) line += static_cast<char>('A' + (line.size() + i) % 26);
        s.write(line + "\n");
        std::string out = render(t, s);
        if (i >= 30) total += out.size();
        vt.feed(out);
    }
    expect_same(vt, s);
    double per_line = static_cast<double>(total) / (lines - 30);
    // The scroll, the new row and the blank row under it: far below 24 redrawn rows.
    EXPECT_LT(per_line, 256.0);
    // Several lines between two flushes scroll by their number at once.
    for (int i = 0; i < 5; ++i) s.write(std::string(80, static_cast<char>('a' + i)) + "\n");
    std::string out = render(t, s);
    vt.feed(out);
    expect_same(vt, s);
    EXPECT_LT(out.size(), 6u * 100u);
    EXPECT_EQ(vt.row_text(25).substr(16, 8), " Press a");
}

TEST(TerminalRender, RowsRewrittenOneHigherAreNotMistakenForAScroll) {
    // A list moved up by writing its rows again, the last two rows left alone: a
    // terminal scroll would move those two as well.
    ScreenBuffer s;
    TerminalRenderer t;
    Vt vt;
    auto text = [](int i) { return "ROW " + std::to_string(i) + std::string(74, i % 2 ? '-' : '='); };
    for (int r = 1; r <= 24; ++r) s.locate(r, 1), s.write(text(r).substr(0, 80));
    vt.feed(render(t, s));
    // Rows 1 to 22 now show texts 2 to 23, while rows 23 and 24 keep texts 23 and 24. Scrolling
    // all 24 rows would bring text 24 to row 23 and leave row 24 blank.
    for (int r = 1; r <= 22; ++r) s.locate(r, 1), s.write(text(r + 1).substr(0, 80));
    vt.feed(render(t, s));
    expect_same(vt, s);
}

TEST(TerminalRender, ColumnEightyDoesNotCountOnTheTerminalsCursor) {
    ScreenBuffer s;
    TerminalRenderer t;
    Vt vt;
    vt.feed(render(t, s));
    s.locate(4, 79);
    s.write("xy");  // wraps pending
    // q replaces y in column 80. Vt's cursor then stays there, so without an explicit move z would
    // overwrite q instead of going to row 5.
    s.locate(4, 80);
    s.write("q");
    s.locate(5, 1);
    s.write("z");
    std::string out = render(t, s);
    vt.feed(out);
    expect_same(vt, s);
}

TEST(TerminalRender, InvalidateRedrawsEverythingAndCursorStateIsTracked) {
    ScreenBuffer s;
    TerminalRenderer t;
    Vt vt;
    s.write("hello");
    s.set_cursor_visible(false);
    vt.feed(render(t, s));
    EXPECT_FALSE(vt.cursor_on);
    s.set_cursor_visible(true);
    std::string out = render(t, s);
    EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
    vt.feed(out);
    // A terminal that lost its content (resize, the too-small message) is cleared and
    // drawn again in full.
    Vt fresh;
    t.invalidate(true);
    out = render(t, s);
    // The colour is reset before the erase because many terminals fill erased cells with the
    // current background.
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
    fresh.feed(out);
    expect_same(fresh, s);
}

// The sentence has 91 characters for all three sizes, so even 79 columns need two lines.
TEST(TerminalRender, TooSmallMessageFitsTheWindow) {
    struct {
        int cols, rows;
        int most_lines;
    } cases[] = {{79, 25, 2}, {30, 10, 4}, {12, 40, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        Vt vt;
        vt.feed(TerminalRenderer::too_small_message(c.cols, c.rows));
        EXPECT_FALSE(vt.cursor_on);
        std::string all;
        int used = 0;
        for (int r = 1; r <= 25; ++r) {
            std::string line = vt.row_text(r);
            // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which erases
            // the whole line.
            line.erase(line.find_last_not_of(' ') + 1);
            EXPECT_LE(static_cast<int>(line.size()), c.cols) << line;
            if (line.empty()) continue;
            used = r;
            all += (all.empty() ? "" : " ") + line;
        }
        EXPECT_LE(used, c.most_lines);
        EXPECT_EQ(all, "This program needs a terminal of at least 80 x 25; this one is " + std::to_string(c.cols) +
                           " x " + std::to_string(c.rows) + ". Enlarge the window.");
    }
}

TEST(TerminalRender, MixedEditsScrollsAndClearsAlwaysLeaveTheTerminalAsTheBuffer) {
    std::mt19937 rng(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    ScreenBuffer s;
    TerminalRenderer t;
    Vt vt;
    for (int step = 0; step < 400; ++step) {
        int ops = pick(1, 4);
        for (int i = 0; i < ops; ++i) {
            switch (pick(0, 9)) {
                case 0: case 1: case 2: {  // text somewhere, maybe wrapping
                    s.locate(pick(1, 25), pick(1, 80));
                    std::string text(static_cast<std::size_t>(pick(1, 100)), ' ');
                    for (auto& ch : text) ch = static_cast<char>(pick(0, 5) == 0 ? pick(0x80, 0xFF) : pick('A', 'Z'));
                    s.write(text);
                    break;
                }
                case 3: case 4:  // report lines scrolling at the bottom
                    s.locate(24, 1);
                    // Only 100 different texts, so equal rows can occur, which makes it harder to
                    // tell a scroll from rewritten rows.
                    for (int n = pick(1, 30); n > 0; --n) s.write("LINE " + std::to_string(pick(0, 99)) + "\n");
                    break;
                case 5: s.set_attr(static_cast<std::uint8_t>(pick(0, 255))); break;
                case 6: s.set_cursor_visible(pick(0, 1) == 1); break;
                // Clearing and invalidating are rare, about 1 edit in 60 and 1 in 110, so that
                // long runs of renders build on what the terminal already shows.
                case 7: if (pick(0, 5) == 0) s.clear(); break;
                case 8: s.locate(pick(1, 25), pick(1, 80)); break;
                case 9: if (pick(0, 10) == 0) t.invalidate(pick(0, 1) == 1); break;
            }
        }
        vt.feed(render(t, s));
        // expect_same's own assertions only leave that function; this ends the test at the first
        // step that goes wrong.
        ASSERT_NO_FATAL_FAILURE(expect_same(vt, s)) << "step " << step;
    }
}
