// Voided checks end to end: every line of a typed check that is not void yet becomes
// void (files compared byte for byte), and the listing puts the checks voided two to a
// line, then the numbers not voided eight to a line.
#include <gtest/gtest.h>

#include "tests/e2e/checkbook_jobs/jobs_fixtures.h"

namespace {

using chk::at;
using chk::Carried;
using chk::Line;
using chk::pad;

const std::string district30 = pad(chk::district, 30);
const std::string blank8(8, ' ');

std::vector<Carried> carried(bool after) {
    return {{.payee = "HOLT, EDWARD", .amount = 50, .number = 2001, .status = after ? "4" : "3"},
            {.payee = "REED, GLORIA", .amount = 70, .number = 900}};
}

// Returned, unwritten and outstanding lines are voided alike; a void line is left.
std::vector<Line> july(bool after) {
    const std::string v = "4";
    return {
        {.payee = 1, .amount = 100, .number = 2001, .status = after ? v : "3"},
        {.payee = 2, .amount = 25, .number = 0, .status = after ? v : "1", .written = blank8},
        {.payee = 3, .amount = 60, .number = 2002, .status = after ? v : "2"},
        {.kind = "D", .payee = 1, .amount = 10, .number = 0, .status = "4", .written = blank8},
        {.payee = 1, .amount = 33, .number = 2009, .status = "4"},
    };
}

std::vector<Line> august(bool after) {
    return {
        {.kind = "D", .payee = 2, .amount = 15.5, .number = 0, .status = after ? "4" : "1", .written = blank8},
        {.payee = 1, .amount = 70, .number = 2003},
    };
}

std::vector<std::string> heading() {
    return {chk::init, "", at({{1, "   Listing of PAYROLL checks voided successfully."}, {72, chk::today}}),
            "   " + district30, ""};
}

// One entry of the list of checks voided, as it stands on its line.
std::string entry(const std::string& number, const std::string& written, const std::string& amount) {
    return number + "  " + written + amount + "       ";
}

template <class... V>
std::vector<std::string> join(const V&... parts) {
    std::vector<std::string> out;
    (out.insert(out.end(), parts.begin(), parts.end()), ...);
    return out;
}

TEST(Voided, EveryLineNotYetVoidOfTheTypedChecksBecomesVoid) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("OUTSTAND.PAY", chk::outstanding_file(carried(false)));
    box.write("JUL.PAY", chk::month_file(july(false)));
    box.write("AUG.PAY", chk::month_file(august(false)));
    // Three checks found (2001 returned, 0 the unwritten lines, 2002 outstanding), then
    // nine not voided: 2009 all void already, 2001 typed again, 8881 to 8887 nowhere.
    jobs::Outcome r = jobs::run(box, "VOID",
                                jobs::check_numbers({"2001", "0", "2002", "2009", "2001", "8881", "8882", "8883",
                                                     "8884", "8885", "8886", "8887"}) +
                                    "{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;

    jobs::expect_file(box, "OUTSTAND.PAY", chk::outstanding_file(carried(true)));
    jobs::expect_file(box, "JUL.PAY", chk::month_file(july(true)));
    jobs::expect_file(box, "AUG.PAY", chk::month_file(august(true)));

    // An odd number voided: the last line holds one entry and is ended before the
    // total; the numbers not voided start a line of their own, eight to it.
    auto expected = join(heading(),
                         std::vector<std::string>{
                             entry("   2001  ", "07-31-90", "      $150.00") + entry("      0  ", blank8, "       $40.50"),
                             entry("   2002  ", "07-31-90", "       $60.00"),
                             "",
                             "  TOTAL OF ALL VOIDED CHECKS =     $250.50",
                             "",
                             std::string(79, '-'),
                             "",
                             "   The following checks where not voided.",
                             "",
                             "   The reason could have been that the check had already been ",
                             "   voided or the check was not found.",
                             "",
                             "     2009      2001      8881      8882      8883      8884      8885      8886 ",
                             "     8887 \f",
                         });
    chk::expect_lines(expected, r.report);
    ASSERT_NE(r.result.find("exec WAGEMNU"), nullptr);
    EXPECT_EQ(chk::context_member(r.handed, "option_word"), "\"CHKBOOK\"");
}

TEST(Voided, AnEvenNumberFoundFillsItsLastLineAndNothingIsListedAsNotVoided) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("AUG.PAY", chk::month_file(august(false)));
    jobs::Outcome r = jobs::run(box, "VOID", jobs::check_numbers({"2003", "0"}) + "{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    jobs::expect_file(box, "AUG.PAY", chk::month_file({{.kind = "D", .payee = 2, .amount = 15.5, .number = 0, .status = "4", .written = blank8},
                                                    {.payee = 1, .amount = 70, .number = 2003, .status = "4"}}));
    auto expected = join(heading(), std::vector<std::string>{
                                        entry("   2003  ", "07-31-90", "       $70.00") +
                                            entry("      0  ", blank8, "       $15.50"),
                                        "",
                                        "  TOTAL OF ALL VOIDED CHECKS =      $85.50",
                                        "",
                                        "\f",
                                    });
    chk::expect_lines(expected, r.report);
}

TEST(Voided, EntryScreenHasItsOwnTitleAndNothingTypedHandsBack) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("JUL.PAY", chk::month_file(july(false)));
    jobs::Outcome r = jobs::run(box, "VOID", "{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const e2e::Frame& start = r.result.frames.at(0);
    EXPECT_EQ(start.row_text(2), " Enter checks to void.");
    EXPECT_EQ(start.row_text(8), " Check number (Q=Quit)  [Q       ]");
    ASSERT_NE(r.result.find("exec WAGEMNU"), nullptr);
    jobs::expect_file(box, "JUL.PAY", chk::month_file(july(false)));
    EXPECT_FALSE(box.exists(chk::report_file));
}

// The printer may be a real device: the listing goes there without a prompt.
TEST(Voided, ListingGoesToThePrinterDeviceWithoutAsking) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("AUG.PAY", chk::month_file(august(false)));
    box.write("PRINTER.OUT", "");
    jobs::Outcome r = jobs::run(box, "VOID", jobs::check_numbers({"2003"}),
                                {{"printer_device", "\"" + box.file("PRINTER.OUT") + "\""}});
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_EQ(jobs::frame_at_cursor(r.result, 20, 32), nullptr);  // no disk-file prompt
    auto printed = chk::report_lines(box.read("PRINTER.OUT"));
    ASSERT_GE(printed.size(), 7u);
    EXPECT_EQ(printed[0], chk::init);
    EXPECT_EQ(printed[5], entry("   2003  ", "07-31-90", "       $70.00"));
    EXPECT_EQ(printed.back(), "\f");
}

}  // namespace
