// Returned checks end to end: the numbers typed, the lines changed in OUTSTAND.PAY and
// the month files (compared byte for byte with the files as they must be afterwards),
// and the listing on the disk-file printer, line by line.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/checkbook_jobs/jobs_fixtures.h"

namespace {

using chk::at;
using chk::Carried;
using chk::Line;
using chk::pad;

const std::string district30 = pad(chk::district, 30);

std::vector<Carried> carried(const std::string& first_status) {
    return {
        {.payee = "HOLT, EDWARD", .amount = 50, .number = 1001, .status = first_status},
        {.payee = "REED, GLORIA", .amount = 70, .number = 900},
        {.payee = "REED, GLORIA", .amount = 5, .number = 1002, .status = "4"},
    };
}

// Check 1001: three outstanding lines here (the last written a day later), a void one.
std::vector<Line> july(const std::string& s) {
    return {
        {.payee = 1, .amount = 100, .number = 1001, .status = s},
        {.payee = 2, .amount = 999, .number = 1003},
        {.payee = 1, .amount = 200.5, .number = 1001, .status = s},
        {.kind = "D", .payee = 1, .amount = 300.25, .number = 1001, .status = s, .written = "08-01-90"},
        {.payee = 3, .amount = 40, .number = 0, .status = "1"},
        {.payee = 2, .amount = 80, .number = 1002, .status = "3"},
        {.payee = 1, .amount = 15, .number = 1001, .status = "4"},
    };
}

std::vector<Line> march(const std::string& s) {
    return {{.payee = 2, .amount = 1234.5, .number = 1004, .status = s, .written = "03-29-91"}};
}

std::vector<std::string> heading() {
    return {chk::init, "", at({{1, "   Listing of PAYROLL checks returned successfully."}, {72, chk::today}}),
            "   " + district30, ""};
}

std::vector<std::string> not_returned_block() {
    return {std::string(79, '-'),
            "",
            "   The following checks where not returned.",
            "",
            "   The reason could have been that the check had already been ",
            "returned,",
            "   had not yet been written, or the check was not found.",
            ""};
}

template <class... V>
std::vector<std::string> join(const V&... parts) {
    std::vector<std::string> out;
    (out.insert(out.end(), parts.begin(), parts.end()), ...);
    return out;
}

TEST(Returned, LinesOfTheTypedChecksBecomeReturnedEverywhere) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("OUTSTAND.PAY", chk::outstanding_file(carried("2")));
    box.write("JUL.PAY", chk::month_file(july("2")));
    box.write("MAR.PAY", chk::month_file(march("2")));
    // 1001 again, 1002 already returned, 0 only unwritten, 7777 nowhere; Enter at the
    // disk-file prompt accepts REPORT.TXT.
    jobs::Outcome r = jobs::run(box, "RETURNED", jobs::check_numbers({"1001", "1002", "1001", "0", "1004", "7777"}) + "{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;

    jobs::expect_file(box, "OUTSTAND.PAY", chk::outstanding_file(carried("3")));
    jobs::expect_file(box, "JUL.PAY", chk::month_file(july("3")));
    jobs::expect_file(box, "MAR.PAY", chk::month_file(march("3")));

    // One line per check found, in the order typed: 1001 with the sum of its four lines
    // and the date written of the last one found.
    auto expected = join(heading(),
                         std::vector<std::string>{
                             "   1001    08-01-90      $650.75       ",
                             "   1004    03-29-91    $1,234.50       ",
                             "",
                             "  TOTAL OF ALL RETURNED CHECKS =   $1,885.25",
                             "",
                         },
                         not_returned_block(), std::vector<std::string>{"     1002      1001         0      7777 \f"});
    chk::expect_lines(expected, r.report);

    ASSERT_NE(r.result.find("exec WAGEMNU"), nullptr);
    EXPECT_EQ(chk::context_member(r.handed, "option_word"), "\"CHKBOOK\"");
}

TEST(Returned, EntryAndSearchScreens) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("OUTSTAND.PAY", chk::outstanding_file(carried("2")));
    jobs::Outcome r = jobs::run(box, "RETURNED", jobs::check_numbers({"1001", "12"}) + "{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;

    const e2e::Frame& start = r.result.frames.at(0);
    EXPECT_EQ(start.row_text(2), " Enter returned PAYROLL checks.");
    EXPECT_EQ(start.row_text(6), "");
    EXPECT_EQ(start.row_text(8), " Check number (Q=Quit)  [Q       ]");
    EXPECT_EQ(start.row, 8);
    EXPECT_EQ(start.col, 26);
    // After the first number: echoed on row 6, the field shows "Q" again.
    const e2e::Frame* second = jobs::frame_at_cursor(r.result, 8, 26, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->row_text(6), " Last check entered:     1001");
    EXPECT_EQ(second->row_text(8), " Check number (Q=Quit)  [Q       ]");
    const e2e::Frame* third = jobs::frame_at_cursor(r.result, 8, 26, jobs::index_of(r.result, second) + 1);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->row_text(6), " Last check entered:       12");

    // The search names each file as it goes; the disk-file prompt comes below.
    const e2e::Frame* prompt = jobs::frame_at_cursor(r.result, 20, 32);
    ASSERT_NE(prompt, nullptr);
    const std::vector<std::string> rows = {"",         "Searching for checks.  Please wait...",
                                           "",         "PREVIOUS YEARS",
                                           "",         "CURRENT YEAR",
                                           " JULY",    " AUGUST",
                                           " SEPTEMBER", " OCTOBER",
                                           " NOVEMBER", " DECEMBER",
                                           " JANUARY", " FEBRUARY",
                                           " MARCH",   " APRIL",
                                           " MAY",     " JUNE"};
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(prompt->row_text(static_cast<int>(i) + 1), rows[i]) << "row " << i + 1;
}

TEST(Returned, WithoutCarriedLinesTheSearchStartsWithTheCurrentYear) {
    e2e::Sandbox box;
    chk::write_district(box);
    jobs::Outcome r = jobs::run(box, "RETURNED", jobs::check_numbers({"5"}) + "{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const e2e::Frame* prompt = jobs::frame_at_cursor(r.result, 20, 32);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->row_text(4), "CURRENT YEAR");
    EXPECT_EQ(prompt->row_text(5), " JULY");
    EXPECT_EQ(prompt->row_text(16), " JUNE");
}

// What ends the entry: a value 0 not typed as "0".
TEST(Returned, EntryEndsOnAValueZeroNotTypedAsZero) {
    struct Case {
        std::string name, keys;
    };
    const Case ends[] = {
        {"the Q offered", "{Enter}"},
        {"Q typed", "q{Enter}"},
        {"a blank field", "{Ctrl-D}{Enter}"},
        {"letters", "XYZ{Enter}"},
    };
    for (const Case& c : ends) {
        SCOPED_TRACE(c.name);
        e2e::Sandbox box;
        chk::write_district(box);
        jobs::Outcome r = jobs::run(box, "RETURNED", c.keys);
        ASSERT_EQ(r.result.status, 0) << r.result.err;
        // Nothing typed: no search (no file is even opened) and no listing.
        ASSERT_NE(r.result.find("exec WAGEMNU"), nullptr);
        EXPECT_EQ(chk::context_member(r.handed, "option_word"), "\"CHKBOOK\"");
        EXPECT_FALSE(box.exists("OUTSTAND.PAY"));
        EXPECT_FALSE(box.exists(chk::report_file));
        EXPECT_EQ(jobs::first_frame(r.result, [](const e2e::Frame& f) { return f.row_text(2).starts_with("Searching"); }),
                  nullptr);
    }

    // "0" enters check number 0, which returned-check entry never finds (an unwritten
    // line has it, and unwritten lines are not outstanding).
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("JUL.PAY", chk::month_file({{.amount = 40, .number = 0, .status = "1"}}));
    jobs::Outcome r = jobs::run(box, "RETURNED", jobs::check_numbers({"0"}) + "{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    jobs::expect_file(box, "JUL.PAY", chk::month_file({{.amount = 40, .number = 0, .status = "1"}}));
    auto expected = join(heading(),
                         std::vector<std::string>{"", "  TOTAL OF ALL RETURNED CHECKS =       $0.00", ""},
                         not_returned_block(), std::vector<std::string>{"        0 \f"});
    chk::expect_lines(expected, r.report);
}

// The 999th number ends the entry by itself: the next Enter is the disk-file prompt's.
TEST(Returned, NineHundredNinetyNineNumbersEndTheEntry) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("JUL.PAY", chk::month_file({{.amount = 9.99, .number = 999}}));
    std::string keys;
    for (int n = 1; n <= 999; ++n) keys += std::to_string(n) + "{Enter}";
    jobs::Outcome r = jobs::run(box, "RETURNED", keys + "{Enter}", {}, false);
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    jobs::expect_file(box, "JUL.PAY", chk::month_file({{.amount = 9.99, .number = 999, .status = "3"}}));

    std::vector<std::string> expected = join(heading(), std::vector<std::string>{
                                                            "    999    07-31-90        $9.99       ",
                                                            "",
                                                            "  TOTAL OF ALL RETURNED CHECKS =       $9.99",
                                                            "",
                                                        },
                                             not_returned_block());
    // 1 to 998 were not found: eight to a line, the partial last line left open.
    std::string line;
    for (int n = 1; n <= 998; ++n) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%9d ", n);
        line += buf;
        if (n % 8 == 0) {
            expected.push_back(line);
            line.clear();
        }
    }
    expected.push_back(line + "\f");
    chk::expect_lines(expected, r.report);
}

}  // namespace
