// ROLLUP end to end: the month choice, the posting of a small district with every kind
// of account and deduction, and what each changed field holds afterwards.
#include <gtest/gtest.h>

#include "datafiles/budget.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "tests/e2e/posting/district.h"

using namespace post;

namespace {

std::string rollup() { return e2e::program("ROLLUP"); }

e2e::RunResult run(const e2e::Sandbox& box, const std::string& keys, const std::string& today = "04-02-91",
                   bool attrs = false) {
    e2e::RunOptions o;
    o.context_json = context(today);
    o.attrs = attrs;
    return box.run(rollup(), keys, o);
}

// ROLLUP's own frames (the WAGEMNU stand-in started by the hand-over adds its own).
std::vector<e2e::Frame> own_frames(const e2e::RunResult& r) {
    std::vector<e2e::Frame> out;
    for (const auto& f : r.frames)
        if (f.program == "ROLLUP") out.push_back(f);
    return out;
}

// The hand-over went to WAGEMNU, which then waited for a key the script did not have.
void expect_handed_to_wagemnu(const e2e::RunResult& r) {
    const e2e::Frame* exec = r.find("exec");
    ASSERT_NE(exec, nullptr) << r.log;
    EXPECT_EQ(exec->program, "ROLLUP");
    EXPECT_EQ(exec->why, "exec WAGEMNU");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(exec->row_text(row), "") << "row " << row;
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.last().program, "WAGEMNU");
}

void expect_rows(const e2e::Frame& f, const std::vector<std::pair<int, std::string>>& rows, const std::string& what) {
    for (const auto& [row, text] : rows) EXPECT_EQ(f.row_text(row), text) << what << ", row " << row;
}

const std::vector<std::pair<int, std::string>> month_list = {
    {1, ""},          {2, " POSTING THE PAYROLL"}, {3, ""},         {4, " 1  JAN"},  {5, " 2  FEB"},
    {6, " 3  MAR"},   {7, " 4  APR"},             {8, " 5  MAY"},   {9, " 6  JUN"},  {10, " 7  JUL"},
    {11, " 8  AUG"},  {12, " 9  SEP"},            {13, " 10 OCT"},  {14, " 11 NOV"}, {15, " 12 DEC"},
    {16, ""},
};

}  // namespace

TEST(Posting, AMonthOfADistrictWithEveryKindOfAccountAndDeduction) {
    e2e::Sandbox box;
    District before = april_district();
    before.write(box);
    auto r = run(box, rollup_keys_april, "04-02-91", true);
    auto frames = own_frames(r);
    ASSERT_EQ(frames.size(), 4u) << r.log;  // month, confirmation, one missing-record message, exec

    // The month list with today's month in the field.
    auto rows = month_list;
    rows.push_back({17, "  WHICH MONTH (1-12)   [4 ]"});
    expect_rows(frames[0], rows, "month list");
    EXPECT_EQ(frames[0].row, 17);
    EXPECT_EQ(frames[0].col, 25);

    expect_rows(frames[1], {{1, ""}, {4, ""}, {5, "  APR"}, {6, ""}, {7, " CORRECT (Y/N)  OR PRESS Q TO QUIT"}, {8, ""}},
                "confirmation");
    EXPECT_EQ(frames[1].text_at(7, 1, 36), " CORRECT (Y/N)  OR PRESS Q TO QUIT  ");

    // Only employee 5's deduction has no DEDUCT.YTD record: employee 4's accounts that
    // BUDGET does not have pass silently.
    const e2e::Frame& msg = frames[2];
    expect_rows(msg,
                {{5, "    EMPLOYEE #  5  OUT OF  5"},
                 {10, "     ERROR   EMPLOYEE # 5  HAS A PROBLEM IN THE DEDUCTIONS YEAR-TO-DATE FILE."},
                 {11, "  THE YTD TOTALS FOR THE PAY ACCOUNT # 1  FOR STATE TAX"},
                 {12, "  WILL NOT BE UPDATED CORRECTLY."},
                 {13, "  PRESS RETURN TO CONTINUE POSTING"},
                 {14, ""}},
                "missing year-to-date record");
    EXPECT_EQ(msg.text_at(11, 1, 66), "  THE YTD TOTALS FOR THE PAY ACCOUNT # 1  FOR STATE TAX           ");
    EXPECT_EQ(msg.row, 13);
    EXPECT_EQ(msg.col, 36);
    EXPECT_EQ(msg.attr_at(10, 4), 7);
    for (int c = 5; c <= 11; ++c) EXPECT_EQ(msg.attr_at(10, c), 79) << "column " << c;
    EXPECT_EQ(msg.attr_at(10, 12), 7);
    expect_handed_to_wagemnu(r);

    District after = april_district();
    post_april(after);
    expect_files(box, after, "after the April posting");
    EXPECT_FALSE(box.exists("ERROR.LOG"));
    EXPECT_EQ(directory_names(box), (std::vector<std::string>{"BUDGET", "COMMIT.LCK", "DEDCONT.CAT", "DEDUCT.YTD",
                                                              "EMPLOYEE.ACT", "EMPLOYEE.DAT", "EMPLOYEE.DED"}));
}

TEST(Posting, TheSameMonthPostedTwiceIsAddedTwice) {
    e2e::Sandbox box;
    april_district().write(box);
    run(box, rollup_keys_april);
    auto r = run(box, rollup_keys_april);
    expect_handed_to_wagemnu(r);
    District twice = april_district();
    post_april(twice);
    post_april(twice);
    expect_files(box, twice, "after two April postings");
}

TEST(Posting, TheMonthIsAskedAgainUntilItIsOneToTwelve) {
    e2e::Sandbox box;
    District d = april_district();
    d.write(box);
    // 0, then 13, then the default of a November `today`; then quit.
    auto r = run(box, "{Ctrl-D}0{Enter}{Ctrl-D}13{Enter}{Enter}Q", "11-30-91");
    auto frames = own_frames(r);
    ASSERT_GE(frames.size(), 9u) << r.log;
    auto rows = month_list;
    rows.push_back({17, "  WHICH MONTH (1-12)    0"});
    rows.push_back({18, "  WHICH MONTH (1-12)    13"});
    rows.push_back({19, "  WHICH MONTH (1-12)   [11]"});
    rows.push_back({20, ""});
    const e2e::Frame& third = frames[frames.size() - 3];  // waiting in the third month field
    expect_rows(third, rows, "third month field");
    EXPECT_EQ(third.row, 19);
    EXPECT_EQ(frames[frames.size() - 2].row_text(5), "  NOV");
    expect_handed_to_wagemnu(r);
    expect_files(box, d, "after quitting");
}

TEST(Posting, QuitAtTheConfirmationChangesNothingAndNGoesBackToTheList) {
    e2e::Sandbox box;
    District d = april_district();
    d.write(box);
    // A month typed over the default, N, the list again, another month, then Q; keys
    // other than Y, N and Q are ignored.
    auto r = run(box, "{Ctrl-D}7{Enter}xN{Enter}{Down}q");
    auto frames = own_frames(r);
    // Waits: three keys in the field, x and N at the confirmation, Enter in the field,
    // Down and q at the confirmation; then the hand-over.
    ASSERT_EQ(frames.size(), 9u) << r.log;
    expect_rows(frames[3], {{5, "  JUL"}, {7, " CORRECT (Y/N)  OR PRESS Q TO QUIT"}}, "confirmation of July");
    expect_rows(frames[4], {{5, "  JUL"}}, "after an ignored key");
    auto rows = month_list;
    rows.push_back({17, "  WHICH MONTH (1-12)   [4 ]"});
    expect_rows(frames[5], rows, "month list after N");
    expect_rows(frames[6], {{5, "  APR"}}, "confirmation of April");
    expect_rows(frames[7], {{5, "  APR"}}, "after an ignored cursor key");
    expect_handed_to_wagemnu(r);
    expect_files(box, d, "after Q");
    EXPECT_FALSE(box.exists("ERROR.LOG"));
}

TEST(Posting, DeductYtdOfOneRecordAndOfNone) {
    struct Case {
        std::vector<Record> ytd;
        std::vector<std::string> messages;  // the category named by each message, in order
    };
    std::vector<Case> cases = {
        {{ytd(1, 2, 3)}, {"FEDERAL TAX"}},
        {{ytd(1, 2, 1)}, {"TRS"}},
        {{}, {"FEDERAL TAX", "TRS"}},
    };
    for (const Case& c : cases) {
        e2e::Sandbox box;
        District d;
        d.categories = {category("FEDERAL TAX", 1), category("STATE TAX", 2), category("TRS", 4)};
        d.budget = {budget(account(1, 2, 3, 4), "E", 0.0)};
        d.accounts = {pay_account(account(1, 2, 3, 4), "E", {1, 2}, 300.0)};
        d.deductions = {deduction(1, 30.0, 0.0, account(1, 2, 3, 4), "E", 3.0),
                        deduction(3, 20.0, 0.0, account(1, 2, 3, 4), "E", 2.0)};
        d.employees = {employee("ONLY, ONE", {0, 1})};
        d.ytd = c.ytd;
        d.write(box);
        std::string keys = "{Enter}Y";
        for (std::size_t i = 0; i < c.messages.size(); ++i) keys += "{Enter}";
        auto r = run(box, keys);
        auto frames = own_frames(r);
        ASSERT_EQ(frames.size(), 2 + c.messages.size() + 1) << r.log;
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(frames[2 + i].row_text(10),
                      "     ERROR   EMPLOYEE # 1  HAS A PROBLEM IN THE DEDUCTIONS YEAR-TO-DATE FILE.");
            EXPECT_EQ(frames[2 + i].row_text(11), "  THE YTD TOTALS FOR THE PAY ACCOUNT # 2  FOR " + c.messages[i]);
        }
        if (c.messages.size() == 2) {
            // The second message stands where the first was blanked.
            EXPECT_EQ(frames[3].row_text(13), "  PRESS RETURN TO CONTINUE POSTING");
            EXPECT_EQ(frames[3].row_text(14), "");
        }
        expect_handed_to_wagemnu(r);
        District after = d;
        add(after.accounts[0], datafiles::PayAccountRecord::posted_pay.at(4), 300.0);
        add(after.deductions[0], datafiles::DeductionRecord::year_to_date, 30.0);
        add(after.deductions[1], datafiles::DeductionRecord::year_to_date, 20.0);
        if (!after.ytd.empty()) {
            // The one record is found by the lookup of its own key.
            bool federal = after.ytd[0].get(datafiles::YtdRecord::ytd_category) == 1;
            add(after.ytd[0], datafiles::YtdRecord::employee_by_month.at(4), federal ? 30.0 : 20.0);
            add(after.ytd[0], datafiles::YtdRecord::employer_by_month.at(4), federal ? 3.0 : 2.0);
        }
        double total = 0.0;
        total += 3.0;
        total += 2.0;
        total += 300.0;
        add(after.budget[0], datafiles::BudgetRecord::posted_expenditure, total);
        expect_files(box, after, "DEDUCT.YTD of " + std::to_string(c.ytd.size()) + " records");
    }
}

TEST(Posting, TheProgressLineCountsTheFileLengthAndEveryBudgetRecordIsRewritten) {
    // A part record at the end of EMPLOYEE.DAT is counted by the rounded division and
    // shown as the plain quotient; a BUDGET whose length rounds up gets its last record
    // written out whole.
    e2e::Sandbox box;
    District d;
    d.categories = {category("FEDERAL TAX", 1)};
    d.accounts = {pay_account(account(1, 2, 3, 4), "E", {1}, 300.0)};
    d.deductions = {deduction(1, 30.0, 0.0, account(1, 2, 3, 4), "E", 3.0)};
    d.ytd = {};
    d.budget = {budget(account(1, 2, 3, 4), "E", 10.0)};
    d.employees = {employee("ONLY, ONE", {1})};
    d.write(box);
    std::string employees = box.read("EMPLOYEE.DAT");
    box.write("EMPLOYEE.DAT", employees + std::string(90, ' '));  // 269 bytes: 1.50 records, rounded to 2
    std::string budget_bytes = box.read("BUDGET");
    box.write("BUDGET", budget_bytes + budget_bytes.substr(0, 13));  // 38 bytes: 1.52 records, rounded to 2
    auto r = run(box, "{Enter}Y{Enter}");
    auto frames = own_frames(r);
    ASSERT_EQ(frames.size(), 4u) << r.log;
    EXPECT_EQ(frames[2].row_text(5), "    EMPLOYEE #  1  OUT OF  1.502793");
    expect_handed_to_wagemnu(r);
    // The second "employee" is the part record: blanks and zeros, no slot used.
    std::string want_budget = budget_bytes;
    datafiles::Record b1(budget_bytes);
    double total = 0.0;
    total += 3.0;
    total += 300.0;
    add(b1, datafiles::BudgetRecord::posted_expenditure, total);
    want_budget = b1.bytes() + budget_bytes.substr(0, 13) + std::string(12, '\0');
    EXPECT_TRUE(box.read("BUDGET") == want_budget);
}

TEST(Posting, ARecordReachedTwiceIsPostedForEachTime) {
    // Employee 1 has pay account A1 in slots 1 and 2, and A2 in slot 3; deduction D1 is
    // taken from both accounts. Each reach adds again, as writing record by record does.
    e2e::Sandbox box;
    District d;
    d.categories = {category("FEDERAL TAX", 1)};
    d.budget = {budget(account(1, 2, 3, 4), "E", 0.0), budget(account(5, 6, 7, 8), "E", 0.0)};
    d.accounts = {pay_account(account(1, 2, 3, 4), "E", {1}, 100.0), pay_account(account(5, 6, 7, 8), "E", {0, 0, 1}, 0.5)};
    d.deductions = {deduction(1, 10.25, 1.0, account(5, 6, 7, 8), "E", 2.5)};
    d.employees = {employee("TWICE, TOM", {1, 1, 2})};
    d.ytd = {ytd(1, 1, 1), ytd(1, 2, 1), ytd(1, 3, 1)};
    d.write(box);
    auto r = run(box, "{Enter}Y");
    expect_handed_to_wagemnu(r);
    District after = d;
    using datafiles::DeductionRecord;
    using datafiles::PayAccountRecord;
    using datafiles::YtdRecord;
    add(after.accounts[0], PayAccountRecord::posted_pay.at(4), 100.0);
    add(after.accounts[0], PayAccountRecord::posted_pay.at(4), 100.0);
    add(after.accounts[1], PayAccountRecord::posted_pay.at(4), 0.5);
    for (int k = 0; k < 3; ++k) add(after.deductions[0], DeductionRecord::year_to_date, 10.25);
    for (int k = 0; k < 3; ++k) {
        add(after.ytd[static_cast<std::size_t>(k)], YtdRecord::employee_by_month.at(4), 10.25);
        add(after.ytd[static_cast<std::size_t>(k)], YtdRecord::employer_by_month.at(4), 2.5);
    }
    double first = 0.0, second = 0.0;
    second += 2.5;   // slot 1: D1's employer share
    first += 100.0;  // A1's pay
    second += 2.5;   // slot 2
    first += 100.0;
    second += 2.5;   // slot 3
    second += 0.5;   // A2's pay
    add(after.budget[0], datafiles::BudgetRecord::posted_expenditure, first);
    add(after.budget[1], datafiles::BudgetRecord::posted_expenditure, second);
    expect_files(box, after, "after posting records reached twice");
}
