// The outstanding check listing, run headless: the month selection screen, the search
// over OUTSTAND.PAY and the month files, the sort, the listing on a disk file compared
// line by line, and Esc in each phase.
#include <gtest/gtest.h>

#include "tests/e2e/checkbook/fixtures.h"

namespace {

using chk::at;
using chk::Carried;
using chk::Line;
using chk::pad;

const std::string district30 = pad(chk::district, 30);
const std::string work_file = "OUT-PAY.$$$";
const std::string adams = pad("ADAMS, JOHN", 25), clark = pad("CLARK, SUSAN", 25);
const std::string federal = pad("FEDERAL TAX", 20);

// Earlier years' lines, then three fiscal months: check 1001 has two lines in JULY,
// check 1010 one line in JULY and one in SEPTEMBER, check 1005 one line carried over
// and one in SEPTEMBER; AUGUST has no outstanding line at all.
void write_year(const e2e::Sandbox& box) {
    chk::write_district(box);
    box.write("OUTSTAND.PAY", chk::outstanding_file({
                                  {.payee = "OLDTIMER, PAT", .amount = 120, .number = 900},
                                  {.payee = "OLDTIMER, PAT", .amount = 99, .number = 901, .status = "3"},
                                  {.payee = "HARRIS, LEE", .amount = 80, .number = 1005},
                              }));
    box.write("JUL.PAY", chk::month_file({
                             {.kind = "S", .payee = 1, .amount = 1500, .number = 1001},
                             {.kind = "S", .payee = 1, .amount = 500, .number = 1001, .fund = 120},
                             {.kind = "S", .payee = 2, .amount = 2000, .number = 1002, .status = "3"},
                             {.kind = "D", .payee = 1, .amount = 300, .number = 1010},
                         }));
    box.write("AUG.PAY", chk::month_file({{.kind = "S", .payee = 2, .amount = 2000, .number = 1020, .status = "3"},
                                          {.kind = "S", .payee = 2, .amount = 5, .number = 0, .status = "1"}}));
    box.write("SEP.PAY", chk::month_file({
                             {.kind = "S", .payee = 3, .amount = 700, .number = 1005, .written = "09-30-90", .expense = "09-15-90"},
                             {.kind = "D", .payee = 1, .amount = 45, .number = 1010, .written = "09-30-90", .expense = "09-15-90"},
                             {.kind = "S", .payee = 3, .amount = 1, .number = 1011, .status = "4"},
                         }));
    // A month after the one asked for is not searched.
    box.write("OCT.PAY", chk::month_file({{.kind = "S", .payee = 1, .amount = 999, .number = 1}}));
}

// A detail line; `total` empty leaves the line waiting at column 69 (one blank after
// the amount).
std::string detail(const std::string& number, const std::string& written, const std::string& payee,
                   const std::string& expense, const std::string& amount, const std::string& total) {
    return at({{1, number}, {11, written}, {21, payee}, {48, expense}, {57, amount}, {68, " "}, {69, total}});
}

std::vector<std::string> heading_rest() {
    return {
        at({{72, chk::today}}),
        at({{11, "DATE"}, {48, "DATE OF"}}),
        at({{1, "CHECK #"}, {11, "WRITTEN"}, {21, "TO WHOM"}, {48, "EXPENSE"}, {57, "AMOUNT"}, {69, "CHECK TOTAL"}}),
        at({{1, "--------"}, {11, "--------"}, {21, "-------------------------"}, {48, "--------"},
            {57, "-----------"}, {69, "-----------"}}),
    };
}

const std::string title = "PAYROLL OUTSTANDING CHECK LISTING    " + district30;

std::vector<std::string> year_detail_lines() {
    return {
        detail("     900", "06-30-89", pad("OLDTIMER, PAT", 25), "06-15-89", "     120.00", "     120.00"),
        detail("    1001", "07-31-90", adams, "07-15-90", "   1,500.00", ""),
        detail("    1001", "07-31-90", adams, "07-15-90", "     500.00", "   2,000.00"),
        detail("    1005", "06-30-89", pad("HARRIS, LEE", 25), "06-15-89", "      80.00", ""),
        detail("    1005", "09-30-90", clark, "09-15-90", "     700.00", "     780.00"),
        detail("    1010", "07-31-90", pad(federal, 25), "07-15-90", "     300.00", ""),
        detail("    1010", "09-30-90", pad(federal, 25), "09-15-90", "      45.00", "     345.00"),
    };
}

template <class... V>
std::vector<std::string> join(const V&... parts) {
    std::vector<std::string> out;
    (out.insert(out.end(), parts.begin(), parts.end()), ...);
    return out;
}
using Lines = std::vector<std::string>;

struct Outcome {
    e2e::RunResult result;
    Lines report;
};

Outcome run_listing(const e2e::Sandbox& box, const std::string& keys) {
    chk::install_wagemnu(box);
    e2e::RunOptions o;
    o.context_json = chk::context(box, "PRINT-OUT");
    Outcome r;
    r.result = box.run(e2e::program("CHKBOOK"), keys, o);
    if (box.exists(chk::report_file)) r.report = chk::report_lines(box.read(chk::report_file));
    return r;
}

TEST(Outstanding, AllMonthsThroughSeptemberWithEarlierYearsFirst) {
    e2e::Sandbox box;
    write_year(box);
    Outcome r = run_listing(box, "3{Enter}P{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_NE(r.result.find("exec WAGEMNU"), nullptr);
    EXPECT_EQ(chk::context_member(box.read("handed.json"), "option_word"), "\"CHKBOOK\"");
    EXPECT_FALSE(box.exists(work_file));
    auto expected = join(Lines{chk::init, "", at({{1, title}, {73, "PAGE  1"}})}, heading_rest(), year_detail_lines(),
                         Lines{at({{67, "-------------"}}),
                               at({{1, "      TOTAL OF OUTSTANDING CHECKS"}, {67, "     3,245.00"}}), "\f"});
    chk::expect_lines(expected, r.report);
}

// "s" selects the single month like "S"; the heading names the month on paper.
TEST(Outstanding, SingleMonthOnADiskFile) {
    e2e::Sandbox box;
    write_year(box);
    Outcome r = run_listing(box, "s{Enter}3{Enter}P{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_FALSE(box.exists(work_file));
    auto expected = join(
        Lines{chk::init, "", title, at({{23, "FOR THE MONTH OF SEP"}, {73, "PAGE  1"}})}, heading_rest(),
        Lines{detail("    1005", "09-30-90", clark, "09-15-90", "     700.00", "     700.00"),
              detail("    1010", "09-30-90", pad(federal, 25), "09-15-90", "      45.00", "      45.00"),
              at({{67, "-------------"}}), at({{1, "      TOTAL OF OUTSTANDING CHECKS"}, {67, "       745.00"}}),
              "\f"});
    chk::expect_lines(expected, r.report);
    // The second prompt of the single-month mode.
    const e2e::Frame& f = r.result.frames.at(2);
    EXPECT_EQ(f.row_text(23), " Outstanding checks for the month of (1-12)  ?");
}

// On the screen the heading has no page number and no month.
TEST(Outstanding, SingleMonthOnTheScreen) {
    e2e::Sandbox box;
    write_year(box);
    Outcome r = run_listing(box, "S{Enter}3{Enter}S{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const e2e::Frame* f = nullptr;
    for (const auto& fr : r.result.frames)
        if (fr.row_text(11) == "  Press the RETURN key to continue...") f = &fr;
    ASSERT_NE(f, nullptr) << r.result.log;
    EXPECT_EQ(f->row_text(1), "PAYROLL OUTSTANDING CHECK LISTING    " + chk::district);
    EXPECT_EQ(f->row_text(2), at({{72, chk::today}}));
    EXPECT_EQ(f->row_text(4), at({{1, "CHECK #"}, {11, "WRITTEN"}, {21, "TO WHOM"}, {48, "EXPENSE"}, {57, "AMOUNT"},
                                  {69, "CHECK TOTAL"}}));
    EXPECT_EQ(f->row_text(6), detail("    1005", "09-30-90", clark, "09-15-90", "     700.00", "     700.00"));
    EXPECT_EQ(f->row_text(9), at({{1, "      TOTAL OF OUTSTANDING CHECKS"}, {67, "       745.00"}}));
    EXPECT_EQ(f->row_text(10), "");
    EXPECT_FALSE(box.exists(chk::report_file));
    EXPECT_FALSE(box.exists(work_file));
}

TEST(Outstanding, MonthSelectionScreenAndAnInvalidMonth) {
    e2e::Sandbox box;
    write_year(box);
    Outcome r = run_listing(box, "13{Enter}x1{Enter}P{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const e2e::Frame& first = r.result.frames.at(0);
    EXPECT_EQ(first.row_text(2), " OUTSTANDING CHECK LISTING");
    EXPECT_EQ(first.row_text(4), "   1.  JULY");
    EXPECT_EQ(first.row_text(10), "   7.  JANUARY");
    EXPECT_EQ(first.row_text(15), "  12.  JUNE");
    EXPECT_EQ(first.row_text(17), " THROUGH WHICH MONTH (1-12)  ?");
    EXPECT_EQ(first.row_text(19), "(or enter 'S' to select a Single month.)");
    const e2e::Frame& refused = r.result.frames.at(3);
    EXPECT_EQ(refused.row_text(21), " Invalid month.  Press the enter key to try again.");
    bool beeped = false;
    for (const auto& e : r.result.events) beeped = beeped || e == "=== beep";
    EXPECT_TRUE(beeped);
    // Asked again from the start; then month 1 lists JULY and the earlier years.
    EXPECT_EQ(r.result.frames.at(4).row_text(17), " THROUGH WHICH MONTH (1-12)  ?");
    ASSERT_GE(r.report.size(), 10u);
    EXPECT_EQ(r.report[7], detail("     900", "06-30-89", pad("OLDTIMER, PAT", 25), "06-15-89", "     120.00", "     120.00"));
}

// A key at a poll pauses the run: the screen of the phase stands while it waits, and
// Esc then ends the pause and the listing.
TEST(Outstanding, EscDuringTheSearch) {
    e2e::Sandbox box;
    write_year(box);
    // Poll 6 comes after the sixth line found, the first of SEPTEMBER.
    Outcome r = run_listing(box, "3{Enter}P{Enter}{Poll 6}x{Esc}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    ASSERT_GE(r.result.frames.size(), 2u);
    const e2e::Frame& paused = r.result.frames.at(r.result.frames.size() - 2);
    EXPECT_EQ(paused.row_text(2), " Searching for checks.  Please wait...");
    EXPECT_EQ(paused.row_text(5), "PREVIOUS YEAR");
    EXPECT_EQ(paused.row_text(7), "CURRENT YEAR");
    EXPECT_EQ(paused.row_text(8), "JULY");
    EXPECT_EQ(paused.row_text(9), "AUGUST");  // named although nothing in it is outstanding
    EXPECT_EQ(paused.row_text(10), "SEPTEMBER");
    EXPECT_EQ(paused.row_text(11), "");
    EXPECT_EQ(paused.row_text(25), std::string(24, ' ') + " Press a key to continue...");
    chk::expect_lines({chk::init + "\f"}, r.report);
    EXPECT_FALSE(box.exists(work_file));
    EXPECT_NE(r.result.find("exec WAGEMNU"), nullptr);
}

TEST(Outstanding, EscDuringTheSort) {
    e2e::Sandbox box;
    write_year(box);
    // Seven lines found (seven polls); poll 8 is the first pass of the sort.
    Outcome r = run_listing(box, "3{Enter}P{Enter}{Poll 8}x{Esc}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const e2e::Frame& paused = r.result.frames.at(r.result.frames.size() - 2);
    EXPECT_EQ(paused.text_at(12, 33, 11), "NOW SORTING");
    EXPECT_EQ(paused.text_at(14, 36, 4), "   6");  // seven lines: six passes to go
    chk::expect_lines({chk::init + "\f"}, r.report);
    EXPECT_FALSE(box.exists(work_file));
}

TEST(Outstanding, EscDuringThePrinting) {
    e2e::Sandbox box;
    write_year(box);
    // Polls 1-7 the search, 8-9 the two passes of the sort, then one per line printed:
    // a pause after the third line, ended with Esc.
    Outcome r = run_listing(box, "3{Enter}P{Enter}{Poll 12}x{Esc}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const e2e::Frame& paused = r.result.frames.at(r.result.frames.size() - 2);
    EXPECT_EQ(paused.text_at(12, 25, 29), "Now printing.  Please wait...");
    auto lines = year_detail_lines();
    auto expected = join(Lines{chk::init, "", at({{1, title}, {73, "PAGE  1"}})}, heading_rest(),
                         Lines{lines[0], lines[1], detail("    1001", "07-31-90", adams, "07-15-90", "     500.00", ""),
                               "", "*****  INCOMPLETE REPORT  *****\f"});
    chk::expect_lines(expected, r.report);
    EXPECT_FALSE(box.exists(work_file));
}

// 51 detail lines fill a page; the 52nd starts page 2 below its heading.
TEST(Outstanding, PageBreakPastFiftyEightLines) {
    e2e::Sandbox box;
    chk::write_district(box);
    std::vector<Line> lines;
    for (int i = 1; i <= 53; ++i) lines.push_back({.amount = 10, .number = 2000.0 + i});
    box.write("JUL.PAY", chk::month_file(lines));
    Outcome r = run_listing(box, "1{Enter}P{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    auto line_of = [&](int i) {
        return detail("    " + std::to_string(2000 + i), "07-31-90", adams, "07-15-90", "      10.00", "      10.00");
    };
    Lines expected = join(Lines{chk::init, "", at({{1, title}, {73, "PAGE  1"}})}, heading_rest());
    for (int i = 1; i <= 51; ++i) expected.push_back(line_of(i));
    expected = join(expected, Lines{"\f", "", at({{1, title}, {73, "PAGE  2"}})}, heading_rest(),
                    Lines{line_of(52), line_of(53), at({{67, "-------------"}}),
                          at({{1, "      TOTAL OF OUTSTANDING CHECKS"}, {67, "       530.00"}}), "\f"});
    chk::expect_lines(expected, r.report);
}

// A month without outstanding lines still gets its heading and the closing totals.
TEST(Outstanding, NothingOutstandingListsOnlyTheTotals) {
    e2e::Sandbox box;
    write_year(box);
    Outcome r = run_listing(box, "S{Enter}2{Enter}P{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    auto expected = join(Lines{chk::init, "", title, at({{23, "FOR THE MONTH OF AUG"}, {73, "PAGE  1"}})},
                         heading_rest(),
                         Lines{"       0.00", at({{67, "-------------"}}),
                               at({{1, "      TOTAL OF OUTSTANDING CHECKS"}, {67, "         0.00"}}), "\f"});
    chk::expect_lines(expected, r.report);
    EXPECT_FALSE(box.exists(work_file));
}

TEST(Outstanding, WarningsInTheWarningColour) {
    e2e::Sandbox box;
    write_year(box);
    chk::install_wagemnu(box);
    e2e::RunOptions o;
    o.context_json = chk::context(box, "PRINT-OUT");
    o.attrs = true;
    auto r = box.run(e2e::program("CHKBOOK"), "0{Enter}x1{Enter}S{Enter}", o);
    ASSERT_EQ(r.status, 0) << r.err;
    const e2e::Frame& refused = r.frames.at(2);
    EXPECT_EQ(refused.text_at(21, 1, 15), " Invalid month.");
    EXPECT_EQ(refused.attr_at(21, 2), 79);
    EXPECT_EQ(r.frames.at(3).attr_at(2, 2), 7);  // the month list again, in color_normal
}

}  // namespace
