// CHKBOOK on the demo district: every month's register and the whole year's
// outstanding listing, checked against totals computed straight from the files.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>

#include "datafiles/checks.h"
#include "datafiles/record_file.h"
#include "tests/e2e/checkbook/fixtures.h"

namespace {

using datafiles::CheckLine;
using datafiles::OutstandingLine;
using datafiles::Record;

// An amount as "######,###.##" writes it (13 characters), or "####,###.##" (11).
std::string money(double v, std::size_t width = 13) {
    // Rounding to whole cents removes the small binary errors that a sum of doubles gathers. The
    // sign is put back at the end.
    long long cents = std::llround(std::fabs(v) * 100);
    std::string digits = std::to_string(cents / 100), grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in "32429" that
        // is at i = 2, giving "32,429".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, ".%02lld", cents % 100);
    std::string s = (v < 0 ? "-" : "") + grouped + tail;
    // The text must fit in `width`; the subtraction is unsigned and would wrap.
    return std::string(width - s.size(), ' ') + s;
}

// Cuts a file into records of `length` bytes; a shorter rest at the end is dropped, and an empty
// file gives no records.
std::vector<Record> records(const std::string& bytes, int length) {
    std::vector<Record> out;
    for (std::size_t at = 0; at + static_cast<std::size_t>(length) <= bytes.size(); at += static_cast<std::size_t>(length))
        out.emplace_back(bytes.substr(at, static_cast<std::size_t>(length)));
    return out;
}

// Has suitedata build a demo district in the sandbox anew for each test. A test computes its
// totals from the files in demo/data, calls run() and then reads the outcome through report().
class Demo : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::RunOptions o;
        o.args = {"demo", box.file("demo")};
        auto made = box.run(e2e::program("suitedata"), "", o);
        ASSERT_EQ(made.status, 0) << made.err;
        chk::install_wagemnu(box);
    }
    e2e::RunResult run(const std::string& option, const std::string& keys) {
        // Without this, a run that prints nothing would leave the report of the run before, and
        // report() would return that one.
        std::remove(box.file("demo/data/" + chk::report_file).c_str());
        e2e::RunOptions o;
        o.dir = box.file("demo/data");
        o.context_json = chk::context(box, option);
        return box.run(e2e::program("CHKBOOK"), keys, o);
    }
    std::vector<std::string> report() const { return chk::report_lines(box.read("demo/data/" + chk::report_file)); }
    e2e::Sandbox box;
};

TEST_F(Demo, EveryMonthRegisterAddsUpToItsFile) {
    const char* months[] = {"JUL", "AUG", "SEP", "OCT", "NOV", "DEC", "JAN", "FEB", "MAR", "APR", "MAY", "JUN"};
    int with_lines = 0;
    for (const char* m : months) {
        SCOPED_TRACE(m);
        auto lines = records(box.read(std::string("demo/data/") + m + ".PAY"), CheckLine::length);
        // Status "4" goes to `voided` and any other status to `counted`; the register shows the
        // two sums in separate totals.
        double counted = 0, voided = 0;
        for (const Record& l : lines)
            (l.get(CheckLine::check_status) == "4" ? voided : counted) += l.get(CheckLine::amount);
        // A month without lines needs one more Enter before the program returns to WAGEMNU.
        auto r = run("REGISTER", std::string(m) + "{Enter}PN{Enter}" + (lines.empty() ? "{Enter}" : ""));
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_NE(r.find("exec WAGEMNU"), nullptr);
        // Only the return to the menu is checked for an empty month.
        if (lines.empty()) continue;
        ++with_lines;
        auto rep = report();
        const std::string grand = "    GRAND TOTAL";
        EXPECT_NE(std::find(rep.begin(), rep.end(), chk::at({{1, grand}, {45, money(counted)}})), rep.end());
        // The last element is the text after the final CR LF, so the last full line is at size() -
        // 2. This second grand total has its amount at column 30, the one sought above at column
        // 45.
        EXPECT_EQ(rep[rep.size() - 2], chk::at({{1, grand}, {30, money(counted)}}));
        auto voided_line = std::find_if(rep.begin(), rep.end(), [](const std::string& l) {
            return l.rfind("     TOTAL OF VOIDED CHECKS", 0) == 0;
        });
        if (voided == 0) {
            EXPECT_EQ(voided_line, rep.end());
        } else {
            ASSERT_NE(voided_line, rep.end());
            // Voided amounts are printed negative, in the 11 characters from column 104.
            EXPECT_EQ(voided_line->substr(103), money(-voided, 11));
        }
        // One register line per check line, each with the month's date of expense.
        std::size_t register_lines = 0;
        // A register line is known by its date at column 80: a digit at index 79 and dashes at 81
        // and 84. The length test comes first to keep those indexes in range.
        for (const auto& l : rep)
            if (l.size() >= 100 && std::isdigit(static_cast<unsigned char>(l[79])) && l[81] == '-' && l[84] == '-')
                ++register_lines;
        EXPECT_EQ(register_lines, lines.size());
    }
    // Guards against a demo district so empty that the loop would skip nearly every check.
    EXPECT_GE(with_lines, 3);
}

TEST_F(Demo, OutstandingListingOfTheWholeYear) {
    double total = 0;
    std::size_t found = 0;
    // The comma joins both updates under the one condition, so `found` counts just the lines that
    // were added to `total`.
    for (const Record& l : records(box.read("demo/data/OUTSTAND.PAY"), OutstandingLine::length))
        if (l.get(OutstandingLine::check_status) == "2") total += l.get(OutstandingLine::amount), ++found;
    for (int m = 1; m <= 12; ++m)
        for (const Record& l : records(box.read("demo/data/" + datafiles::month_check_file_name(m)), CheckLine::length))
            if (l.get(CheckLine::check_status) == "2") total += l.get(CheckLine::amount), ++found;
    ASSERT_GT(found, 0u);
    auto r = run("PRINT-OUT", "12{Enter}P{Enter}");
    ASSERT_EQ(r.status, 0) << r.err;
    auto rep = report();
    // The program's total must cover the carried-over lines as well as the twelve months.
    EXPECT_EQ(rep[rep.size() - 2], chk::at({{1, "      TOTAL OF OUTSTANDING CHECKS"}, {67, money(total)}}));
    // Every line found is listed, in check number order.
    std::vector<long> numbers;
    // A detail line has the last digit of its check number at index 7 and a date from index 10,
    // with dashes at 12 and 15. Headings and totals fail this test.
    for (const auto& l : rep)
        if (l.size() >= 67 && std::isdigit(static_cast<unsigned char>(l[7])) && l[12] == '-' && l[15] == '-')
            numbers.push_back(std::stol(l.substr(0, 8)));
    EXPECT_EQ(numbers.size(), found);
    // Equal neighbours pass, as they must: one check can have several lines.
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_FALSE(box.exists("demo/data/OUT-PAY.$$$"));
}

}  // namespace
