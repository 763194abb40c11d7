// CHKBOOK's fiscal month list, the month abbreviations, the month offered from `today`
// and the table of jobs by option word.
#include <gtest/gtest.h>

#include "checkbook/jobs.h"
#include "common/context.h"

namespace {

// Fiscal month 1 is July, so January is 7 and June 12. The blank at the front of expected is a
// placeholder that lets both lists be read by the fiscal month number itself.
TEST(FiscalMonths, RunFromJulyToJune) {
    auto list = checkbook::fiscal_month_list();
    const char* expected[] = {"",      "JULY",     "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER",
                              "JANUARY", "FEBRUARY", "MARCH",  "APRIL",     "MAY",     "JUNE"};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(list[static_cast<std::size_t>(m)], expected[m]) << m;
}

// The abbreviation is the first three letters of the month name, and fiscal_month_of turns it back
// into the number: 3 gives SEP for September, and SEP gives 3.
TEST(FiscalMonths, AbbreviationsAndTheirMonths) {
    checkbook::Checkbook book;
    book.fiscal_months = checkbook::fiscal_month_list();
    EXPECT_EQ(book.month_abbreviation(1), "JUL");
    EXPECT_EQ(book.month_abbreviation(7), "JAN");
    EXPECT_EQ(book.month_abbreviation(12), "JUN");
    EXPECT_EQ(book.fiscal_month_of("JUL"), 1);
    EXPECT_EQ(book.fiscal_month_of("SEP"), 3);
    EXPECT_EQ(book.fiscal_month_of("JUN"), 12);
    // The lookup is exact: lower case, a blank in place of the third letter and the full name all
    // yield 0, which is no fiscal month number.
    for (std::string_view no : {"jul", "JU ", "JULY", "", "XYZ"}) EXPECT_EQ(book.fiscal_month_of(no), 0) << no;
}

TEST(FiscalMonths, TheMonthOfTodayIsOffered) {
    checkbook::Checkbook book;
    book.fiscal_months = checkbook::fiscal_month_list();
    struct Case {
        std::string today, offered;
    };
    // The month is taken from the first two characters of MM-DD-YY, a calendar month: 07 is
    // offered as JUL although July is fiscal month 1. Month 13, an empty date and a non-digit give
    // three blanks.
    for (const Case& c : {Case{"01-15-91", "JAN"}, Case{"06-30-91", "JUN"}, Case{"07-01-90", "JUL"},
                          Case{"12-31-90", "DEC"}, Case{"13-01-90", "   "}, Case{"", "   "}, Case{"0X-01-90", "   "}}) {
        common::ctx().today = c.today;
        EXPECT_EQ(book.current_month_abbreviation(), c.offered) << c.today;
    }
}

TEST(Dispatch, EachOptionWordNamesOneJobAndNoOtherWordDoes) {
    struct Case {
        std::string word;
        checkbook::Job job;
    };
    // The result is a function pointer, so comparing it with the job proves which one would run.
    for (const Case& c : {Case{"PRINT-OUT", checkbook::outstanding_listing}, Case{"REGISTER", checkbook::payroll_register},
                          Case{"RETURNED", checkbook::returned_checks}, Case{"ENTER", checkbook::manual_entry},
                          Case{"VOID", checkbook::voided_checks}, Case{"CASH", checkbook::cash_register}})
        EXPECT_EQ(checkbook::job_for(c.word), c.job) << c.word;
    // Lower case, a trailing blank and a shortened word find no job, so a caller has to test for
    // null before calling through the result.
    for (std::string_view no : {"", "CHKBOOK", "print-out", "REGISTER ", "PRINT"})
        EXPECT_EQ(checkbook::job_for(no), nullptr) << no;
}

}  // namespace
