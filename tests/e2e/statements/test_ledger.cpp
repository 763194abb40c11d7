// The summary of ledger info end to end: charges per BUDGET record, fund subtotals by
// runs of records, the month of the title.
#include <gtest/gtest.h>

#include "tests/e2e/statements/fixture.h"

using namespace stubprt_test;

namespace {

std::string stubprt() { return e2e::program("STUBPRT"); }

// The casts are needed because brace initialization does not narrow an int variable to 16 bits by
// itself; the parts used here, up to 9999, fit.
AccountKey account(int fund, int program, int function, int object) {
    return {static_cast<std::int16_t>(fund), static_cast<std::int16_t>(program), static_cast<std::int16_t>(function),
            static_cast<std::int16_t>(object)};
}

// A subtotal line: "######.##" at column 50.
std::string subtotal(std::string_view amount) { return Line().at(50, pad("", 9 - amount.size()) + std::string(amount)); }

}  // namespace

// A charge is an account's monthly pay or a deduction's employer share; the employee's share does
// not count. Record 4 gets 300.00 of pay and 10.00 from the fund 2 account's employer share,
// 310.00 in all. A subtotal closes a run of records of one fund, so fund 11 has two: 1000.00 +
// 76.50 = 1076.50 before fund 2 and 310.00 after it.
TEST(LedgerSummary, ChargesPerBudgetRecordWithFundSubtotalsInFileOrder) {
    District d;
    d.categories = {"FICA", "TEACHERS RETIREMENT"};
    d.budget = {
        {account(11, 100, 2130, 610), "E"},  // 1
        {account(11, 100, 2130, 620), "E"},  // 2
        {account(2, 100, 1000, 610), "E"},   // 3: fund 2 between two runs of fund 11
        {account(11, 100, 1000, 610), "H"},  // 4
        {account(11, 100, 2130, 610), "E"},  // 5: the key of record 1 again
        {account(11, 200, 1000, 610), "E"},  // 6: charges that cancel
        {account(11, 300, 1000, 610), "E"},  // 7: an unpaid account's
    };
    // Status "I" does not keep this pay out: its 1000.00 is charged to record 1 and its employer
    // share of 76.50 to record 2.
    PayAccount inactive_pay{account(11, 100, 2130, 610), "E", 1000.00};
    inactive_pay.deductions = {{1, 76.50, 0, 76.50, account(11, 100, 2130, 620), "E"},
                               {2, 10.00, 0, 0.00, account(11, 300, 1000, 610), "E"}};
    PayAccount fund_2{account(2, 100, 1000, 610), "E", 500.25};
    fund_2.deductions = {{1, 5.00, 0, 10.00, account(11, 100, 1000, 610), "H"}};
    PayAccount high{account(11, 100, 1000, 610), "H", 300.00};
    PayAccount cancelling{account(11, 200, 1000, 610), "E", 100.00};
    // 100.00 of pay and -100.00 of employer share leave record 6 at zero, and a record at zero
    // prints no line.
    cancelling.deductions = {{1, 0, 0, -100.00, account(11, 200, 1000, 610), "E"}};
    // Without monthly pay the account's deductions do not count either: record 2 stays at 76.50
    // instead of 126.50.
    PayAccount unpaid{account(11, 300, 1000, 610), "E", 0};
    unpaid.deductions = {{1, 50.00, 0, 50.00, account(11, 100, 2130, 620), "E"}};
    // Accounts BUDGET does not have (an unknown account; a known one in another school).
    PayAccount unknown{account(99, 999, 9999, 999), "E", 5000.00};
    // The account alone would match records 1 and 5; the school differs, so the 700.00 appears
    // nowhere.
    PayAccount other_school{account(11, 100, 2130, 610), "H", 700.00};
    d.employees = {{"INACTIVE PAID", "I", {inactive_pay}},
                   {"FUND TWO", "A", {fund_2}},
                   {"HIGH SCHOOL", "A", {high, unpaid}},
                   {"CANCELLING", "A", {cancelling}},
                   {"NOT IN BUDGET", "A", {unknown, other_school}}};
    e2e::Sandbox box;
    write_district(box, d);
    e2e::RunOptions o;
    o.context_json = context();
    // The summary for July, the date changed to December, the summary again.
    auto r = box.run(stubprt(), "{Enter}D{Enter}C12-31-91{Enter}DZ", o);
    ASSERT_NE(r.find("exec WAGEMNU"), nullptr) << r.err;

    // The amounts are the same for both months, as the date changes just the title. Record 5 has
    // no line, since the charge went to the first record with that key. Lines have a thousands
    // comma, subtotals have none.
    auto report = [](const std::string& month) {
        return std::vector<std::string>{
            "<INIT>    PAYROLL ACCOUNT TOTALS BY FUND FOR " + month,
            "",
            " 11-100-2130-610  E    1,000.00",
            " 11-100-2130-620  E       76.50",
            subtotal("1076.50"),
            " 2-100-1000-610  E      500.25",
            subtotal("500.25"),
            " 11-100-1000-610  H      310.00",
            subtotal("310.00"),
        };
    };
    // Both reports land in the same REPORT.TXT, the second with its title and <INIT> again.
    std::vector<std::string> expected = report("JULY");
    append(expected, report("DECEMBER"));
    expect_lines(expected, box.read("REPORT.TXT"));
}

// The budget record has no charge and so no line, but the run of records is still closed with a
// subtotal of 0.00.
TEST(LedgerSummary, NoChargesGiveTheTitleAndOneSubtotal) {
    District d;
    d.categories = {"FICA"};
    d.budget = {{account(11, 100, 2130, 610), "E"}};
    d.employees = {{"NO PAY", "A", {{account(11, 100, 2130, 610), "E", 0}}}};
    e2e::Sandbox box;
    write_district(box, d);
    e2e::RunOptions o;
    o.context_json = context();
    auto r = box.run(stubprt(), "{Enter}D{Enter}Z", o);
    ASSERT_NE(r.find("exec WAGEMNU"), nullptr) << r.err;
    expect_lines({"<INIT>    PAYROLL ACCOUNT TOTALS BY FUND FOR JULY", "", subtotal("0.00")}, box.read("REPORT.TXT"));
}
