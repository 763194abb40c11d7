// The report device: columns, tabs, set-up and closing strings, the page convention and
// the Esc interruption, on a disk file (bytes checked exactly) and on the screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/picture.h"
#include "common/report_device.h"
#include "tests/unit/headless_script.h"

namespace fs = std::filesystem;

namespace {

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/report-test-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir = templ;
        old = fs::current_path();
        fs::current_path(dir);
        test::set_colours();
        common::ctx().printer_init = "\x1b@";
        common::ctx().printer_compress_on = "\x0f";
        common::ctx().printer_compress_off = "\x12";
    }
    void TearDown() override {
        fs::current_path(old);
        fs::remove_all(dir);
    }
    std::string contents(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir, old;
};

TEST_F(ReportTest, ColumnsCountPrintedCharactersOnly) {
    test::use_keys("");
    common::ReportDevice dev;
    dev.open_disk_file("OUT.TXT");
    EXPECT_FALSE(dev.is_screen());
    EXPECT_EQ(dev.name(), "OUT.TXT");
    EXPECT_EQ(dev.column(), 1);
    dev.control("\x1b@\x0f");
    EXPECT_EQ(dev.column(), 1);
    dev.write("ABC");
    EXPECT_EQ(dev.column(), 4);
    dev.tab(10);  // six blanks
    dev.write("\xc4\xc4");  // code page 437 line characters, one column each
    EXPECT_EQ(dev.column(), 12);
    dev.tab(12);  // already there: nothing
    dev.tab(5);   // left of the current column: on the next line
    dev.write("X");
    dev.line_end();
    EXPECT_EQ(dev.column(), 1);
    dev.write_at(3, "Y");
    dev.write_line();
    dev.write_line(std::string(300, '='));  // never wrapped
    dev.form_feed();
    EXPECT_EQ(dev.column(), 1);
    dev.close();
    EXPECT_EQ(contents("OUT.TXT"), "\x1b@\x0f" "ABC      \xc4\xc4\r\n    X\r\n  Y\r\n" + std::string(300, '=') + "\r\n\f");
}

TEST_F(ReportTest, BuiltLinesAndPrintedTextsGiveTheBytesOfWrittenOnes) {
    // Enough lines of varied length for the first lines written one by one, several
    // full blocks and a part block at the close; a column after a printed text.
    test::use_keys("");
    std::string expected;
    {
        common::ReportDevice dev;
        dev.open_disk_file("BUILT.TXT");
        for (int i = 0; i < 6000; ++i) {
            const std::string a = std::to_string(i * 7919 % 1000), b(static_cast<std::size_t>(i % 97), '-');
            dev.write_built_line([&](std::string& text) { text.append(a).append(":").append(b); });
            expected += a + ":" + b + "\r\n";
            if (i % 500 == 0) {
                dev.write_printed("ITEM");
                EXPECT_EQ(dev.column(), 5);
                dev.tab(8);
                dev.write_line("END");
                expected += "ITEM   END\r\n";
            }
        }
        EXPECT_EQ(dev.column(), 1);
    }
    EXPECT_GT(expected.size(), 4u * 64 * 1024);
    EXPECT_EQ(contents("BUILT.TXT"), expected);
}

TEST_F(ReportTest, ControlBytesInsideAWrittenTextTakeNoColumnAndALineEndStartsAgain) {
    test::use_keys("");
    struct Case {
        std::string text;
        int column;  // after the text, written at column 1
    };
    const Case cases[] = {
        {"ABCD", 5},       {"AB\x0e" "CD", 5},     {"\x1b" "E" "XYZ", 5}, {"XX\r\nabc", 4},
        {"abc\n", 1},      {"a\rb\nc\x0f", 2},    {"\xc4\x1b\xc4", 3},   {"", 1},
        // Longer texts are scanned eight bytes at a time: control bytes before, at and
        // after such a block's edge, the highest control byte next to the blank, and
        // code page 437 bytes from 0x80 up, which are printed characters.
        {"ABCDEFGHIJKLMNOP", 17},
        {"ABCDEFG\x1f" "HIJKLMNOPQ", 18},
        {"ABCDEFGH\x1b" "IJKLMNO", 16},
        {"ABCDEFGHIJKLMNO\x0c", 16},
        {"ABCDEFGHI\r\nJKLMNOPQR", 10},
        {"\xff\x80\xff\x80\xff\x80\xff\x80\x1f", 9},
        {"\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x1f", 16},
    };
    common::ReportDevice dev;
    dev.open_disk_file("OUT.TXT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dev.line_end();
        dev.write(c.text);
        EXPECT_EQ(dev.column(), c.column);
    }
    dev.close();
}

TEST_F(ReportTest, DiskFileIsAppendedTo) {
    test::use_keys("");
    std::ofstream(dir / "OLD.TXT", std::ios::binary) << "before\r\n";
    common::ReportDevice dev;
    dev.open_disk_file("OLD.TXT");
    dev.write_line("after");
    dev.close();
    EXPECT_EQ(contents("OLD.TXT"), "before\r\nafter\r\n");
}

TEST_F(ReportTest, SetupAndClosingStrings) {
    struct Case {
        const char* compress;
        common::ReportWidth width;
        const char* expected;
    } cases[] = {
        {"N", common::ReportWidth::normal, "\x1b@" "LINE\r\n\f"},
        {"N", common::ReportWidth::wide, "\x1b@\x0f" "LINE\r\n\x12\f"},
        {"Y", common::ReportWidth::wide, "\x1b@" "LINE\r\n\f"},
        {"", common::ReportWidth::wide, "\x1b@" "LINE\r\n\f"},
        {"n", common::ReportWidth::wide, "\x1b@" "LINE\r\n\f"},  // the switch is "N" exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("compress ") + c.compress);
        test::use_keys("");
        common::ctx().printer_compress = c.compress;
        fs::remove(dir / "R.TXT");
        common::ReportDevice dev;
        dev.open_disk_file("R.TXT");
        dev.start_report(c.width);
        dev.write_line("LINE");
        dev.end_report(c.width);
        dev.close();
        EXPECT_EQ(contents("R.TXT"), c.expected);
    }
}

TEST_F(ReportTest, PrintingScreen) {
    test::use_keys("");
    common::ReportDevice dev;
    dev.open_disk_file("R.TXT");
    common::print("something left on the screen");
    dev.start_report();
    auto& s = test::screen();
    EXPECT_EQ(test::text_at(s, 1, 1, 29), std::string(29, ' '));
    EXPECT_EQ(test::text_at(s, 12, 25, 29), "Now printing.  Please wait...");
    EXPECT_EQ(test::text_at(s, 25, 17, 50), " Press a key to pause or the <Esc> key to quit... ");
    EXPECT_EQ(s.attr_at(12, 25), test::normal);
}

// A report with a heading of three lines (page counter and "PAGE" as the Parts do it)
// and `details` detail lines, with a page length of `length`.
void page_report(common::ReportDevice& dev, int details, int length) {
    dev.page_length = length;
    dev.heading = [&dev] {
        dev.new_page();
        dev.line_end();
        dev.line_end();
        dev.write("TITLE");
        dev.write_at(20, "PAGE" + common::format_picture("###", dev.page));
        dev.line_end();
        dev.line = 3;
    };
    dev.page = 0;
    dev.heading();
    for (int i = 1; i <= details; ++i) {
        dev.count_detail_line();
        dev.write_line("D" + std::to_string(i));
    }
}

std::string heading(int page) {
    return std::string(page > 1 ? "\f" : "") + "\r\n\r\nTITLE              PAGE" + common::format_picture("###", page) + "\r\n";
}

TEST_F(ReportTest, PageConvention) {
    test::use_keys("");
    common::ReportDevice dev;
    dev.open_disk_file("P.TXT");
    EXPECT_EQ(dev.page_length, 58);
    page_report(dev, 120, 58);
    dev.close();
    // Page 1: heading (line counter 3), details 1 .. 55 bring the counter to 58; detail
    // 56 makes it 59: a new heading, and 56 stands below it uncounted (counter 3 again),
    // so page 2 holds 56 .. 111 and 112 opens page 3.
    std::string expected = heading(1);
    for (int i = 1; i <= 120; ++i) {
        if (i == 56) expected += heading(2);
        if (i == 112) expected += heading(3);
        expected += "D" + std::to_string(i) + "\r\n";
    }
    EXPECT_EQ(contents("P.TXT"), expected);
    EXPECT_EQ(dev.page, 3);
    EXPECT_EQ(dev.line, 3 + 120 - 111 - 1);
}

TEST_F(ReportTest, ScreenHasNoPageBreaks) {
    test::use_keys("");
    common::ReportDevice dev;
    dev.open(std::string(common::screen_device_name));
    EXPECT_TRUE(dev.is_screen());
    int headings = 0;
    dev.heading = [&] { ++headings; };
    for (int i = 0; i < 100; ++i) dev.count_detail_line();
    EXPECT_EQ(headings, 0);
    EXPECT_EQ(dev.line, 100);
}

TEST_F(ReportTest, EscStopsTheReport) {
    struct Case {
        int line_ends;
        const char* expected;
    } cases[] = {
        {2, "\x1b@" "D1   \r\n\r\n*****  INCOMPLETE REPORT  *****\f"},
        {1, "\x1b@" "D1   \r\n*****  INCOMPLETE REPORT  *****\f"},
    };
    for (const auto& c : cases) {
        test::use_keys("{Poll 1}{Esc}");
        fs::remove(dir / "E.TXT");
        common::ReportDevice dev;
        dev.open_disk_file("E.TXT");
        dev.start_report();
        dev.write("D1   ");  // a detail line still open
        EXPECT_TRUE(dev.interrupted(c.line_ends));
        dev.end_report();
        dev.close();
        EXPECT_EQ(contents("E.TXT"), c.expected);
    }
}

TEST_F(ReportTest, NoKeyNoInterruption) {
    test::use_keys("");
    common::ReportDevice dev;
    dev.open_disk_file("E.TXT");
    EXPECT_FALSE(dev.interrupted());
    // Any other key pauses until a further key; that one is not Esc either.
    test::use_keys("{Poll 1}x{Enter}");
    EXPECT_FALSE(dev.interrupted());
    dev.close();
    EXPECT_EQ(contents("E.TXT"), "");
}

TEST_F(ReportTest, ScreenReport) {
    auto& con = test::use_keys("typed{Enter}");
    common::ReportDevice dev;
    dev.open("SCRN:");
    dev.start_report();
    auto& s = test::screen();
    EXPECT_EQ(test::text_at(s, 12, 25, 29), std::string(29, ' '));  // no "Now printing"
    EXPECT_EQ(s.row(), 1);
    EXPECT_EQ(s.col(), 1);
    dev.control("\x1b@");  // nothing on the screen
    dev.form_feed();
    dev.write("ABC");
    dev.tab(10);
    dev.write("X");
    dev.tab(5);
    dev.write("Y");
    dev.tab(90);  // past the screen's width: column 10 of the screen line
    dev.write("Z");
    dev.end_report();
    EXPECT_EQ(test::text_at(s, 1, 1, 11), "ABC      X ");
    EXPECT_EQ(test::text_at(s, 2, 1, 11), "    Y    Z ");
    // What is typed at the prompt is echoed and ignored.
    EXPECT_EQ(test::text_at(s, 3, 1, 43), "  Press the RETURN key to continue...typed ");
    // The prompt waits for a line of input.
    ASSERT_FALSE(con.waits.empty());
    EXPECT_EQ(test::text_at(con.waits[0], 3, 1, 37), "  Press the RETURN key to continue...");
}

TEST_F(ReportTest, CashListingEndText) {
    test::use_keys("{Enter}");
    common::ReportDevice dev;
    dev.open("SCRN:");
    dev.end_report(common::ReportWidth::wide, common::ReportEnd::cash_listing);
    EXPECT_EQ(test::text_at(test::screen(), 2, 1, 49), "** END OF REPORT **   Press RETURN to continue...");
}

TEST_F(ReportTest, ScreenOrPrinter) {
    struct Case {
        const char* device;
        const char* keys;
        const char* chosen;
    } cases[] = {
        {"LPT1", "xQ1{Enter}s", "SCRN:"},
        {"LPT1", "S", "SCRN:"},
        {"LPT1", "p", "LPT1"},
        {"LPT1", "{Esc}P", "LPT1"},
        {"DISK FILE", "P", "DISK FILE"},
        {"DISK FILE", "s", "SCRN:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        test::set_colours();
        common::ctx().printer_device = c.device;
        auto& con = test::use_keys(c.keys);
        common::locate(5, 1);
        EXPECT_EQ(common::choose_screen_or_printer(), c.chosen);
        EXPECT_EQ(test::text_at(con.waits.at(0), 5, 1, 39), " Press P for printer or S for screen...");
        EXPECT_TRUE(con.waits.at(0).cursor_visible());
        // No key is echoed.
        EXPECT_EQ(test::text_at(test::screen(), 5, 40, 10), std::string(10, ' '));
    }
}

TEST_F(ReportTest, PrinterThroughAPipe) {
    test::use_keys("");
    common::ctx().printer_device = "|tee " + (dir / "printed").string();
    common::ReportDevice dev;
    dev.open(common::ctx().printer_device);
    EXPECT_FALSE(dev.is_screen());
    dev.start_report();
    dev.write_line("REPORT \xcd");
    dev.end_report();
    dev.close();
    EXPECT_EQ(contents("printed"), "\x1b@" "REPORT \xcd\r\n\f");
}

}  // namespace
