// The demo district's April as its business office clerk works it, signed on through
// start-payroll: the ledger preview and the office copy of STUBPRT, the posting by
// ROLLUP, then TAX-SUM's state report of the posted month. What each program says
// about the month must agree with what the next one finds in the files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "datafiles/budget.h"
#include "datafiles/employee.h"
#include "datafiles/record_file.h"
#include "tests/e2e/harness.h"

namespace {

using datafiles::Record;

std::vector<Record> records(const std::string& bytes, int length) {
    std::vector<Record> out;
    for (std::size_t at = 0; at + static_cast<std::size_t>(length) <= bytes.size(); at += static_cast<std::size_t>(length))
        out.emplace_back(bytes.substr(at, static_cast<std::size_t>(length)));
    return out;
}

long long cents(double v) { return std::llround(v * 100); }

// "1,234.56" or "1234.56" as cents.
long long cents(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c != ',' && c != ' ') digits += c;
    if (digits.empty() || digits.find_first_not_of("-.0123456789") != std::string::npos) {
        ADD_FAILURE() << "not an amount: [" << text << "]";
        return -1;
    }
    return std::llround(std::stod(digits) * 100);
}

// A part of an account as the reports write it: a leading blank, cut to its last
// `keep` characters.
std::string part(int value, std::size_t keep) {
    std::string s = (value < 0 ? "" : " ") + std::to_string(value);
    return s.size() > keep ? s.substr(s.size() - keep) : s;
}

std::string account_text(const Record& b) {
    using datafiles::BudgetRecord;
    return part(b.get(BudgetRecord::fund), 3) + "-" + part(b.get(BudgetRecord::program), 3) + "-" +
           part(b.get(BudgetRecord::function), 4) + "-" + part(b.get(BudgetRecord::object), 3);
}

const e2e::Frame* frame_showing(const e2e::RunResult& r, const std::string& program, const std::string& text) {
    for (const auto& f : r.frames)
        if (f.program == program)
            for (const auto& line : f.lines)
                if (line.find(text) != std::string::npos) return &f;
    return nullptr;
}

// The report lines from one starting with `first` up to the next form feed.
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& first) {
    std::vector<std::string> out;
    bool in = false;
    for (const auto& l : lines) {
        if (!in && l.rfind(first, 0) == 0) in = true;
        if (!in) continue;
        if (l.find('\f') != std::string::npos) break;
        out.push_back(l);
    }
    return out;
}

std::string amount_after(const std::vector<std::string>& lines, const std::string& label) {
    for (const auto& l : lines)
        if (l.rfind(label, 0) == 0) return l.substr(label.size());
    return "";
}

TEST(ClerksMonth, WhatStubprtPreviewsIsWhatRollupPostsAndTaxSumReports) {
    e2e::Sandbox box;
    e2e::RunOptions made;
    made.args = {"demo", box.file("demo")};
    ASSERT_EQ(box.run(e2e::program("suitedata"), "", made).status, 0);
    const std::string data = box.file("demo/data/");
    auto budget_before = records(box.read("demo/data/BUDGET"), datafiles::BudgetRecord::length);
    auto accounts_before = records(box.read("demo/data/EMPLOYEE.ACT"), datafiles::PayAccountRecord::length);

    const std::string keys =
        "Demo1991{Enter}"                                  // sign on
        "AG{Ctrl-D}04-30-91{Enter}"                        // payroll menu, STUBPRT, period ending
        "DLEDGER.TXT{Enter}"                               // summary of ledger info to a new disk file
        "E1"                                               // office copy, all employees, same file
        "Z"                                                // back to the payroll menu
        "H{Enter}Y{Enter}"                                 // ROLLUP April; RETURN at the planted problem
        "ZBA"                                              // main menu, filings, TAX-SUM
        "2M{Ctrl-D}4{Enter}P{Ctrl-D}STATE.TXT{Enter}"      // state taxes, April, to a second disk file
        "ZZZ";                                             // out of TAX-SUM, the filings, the suite
    auto r = box.run(box.file("demo/start-payroll"), keys);
    ASSERT_EQ(r.status, 0) << r.err << "\n" << (r.frames.empty() ? "" : r.last().why);
    EXPECT_EQ(r.last().program, "MAINMNU");

    // ROLLUP stopped once, at the deduction the demo plants without a year-to-date record.
    const e2e::Frame* problem = frame_showing(r, "ROLLUP", "HAS A PROBLEM");
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->row_text(10),
              "     ERROR   EMPLOYEE # 22  HAS A PROBLEM IN THE DEDUCTIONS YEAR-TO-DATE FILE.");
    EXPECT_EQ(problem->row_text(11), "  THE YTD TOTALS FOR THE PAY ACCOUNT # 1  FOR CREDIT UNION");

    auto ledger = e2e::split_lines(box.read("demo/data/LEDGER.TXT"));
    auto summary = section(ledger, "    PAYROLL ACCOUNT TOTALS BY FUND FOR APRIL");
    ASSERT_GT(summary.size(), 3u);

    // Every budget account the posting charged stands in the preview with the same amount,
    // and the preview names no other: "account  school   amount".
    std::map<std::string, long long> previewed;
    long long subtotals = 0;
    for (std::size_t i = 2; i < summary.size(); ++i) {
        const std::string& l = summary[i];
        // The summary ends without a form feed; the office copy follows at once.
        if (l.empty() || l.rfind("**", 0) == 0) break;
        if (l.rfind(std::string(49, ' '), 0) == 0) {
            subtotals += cents(l.substr(49));
            continue;
        }
        ASSERT_GE(l.size(), 21u) << l;
        std::size_t gap = l.find("  ");
        previewed[l.substr(0, gap + 3)] = cents(l.substr(gap + 3 + 1));
    }
    auto budget_after = records(box.read("demo/data/BUDGET"), datafiles::BudgetRecord::length);
    ASSERT_EQ(budget_after.size(), budget_before.size());
    std::map<std::string, long long> posted;
    long long posted_total = 0;
    for (std::size_t i = 0; i < budget_after.size(); ++i) {
        double delta = budget_after[i].get(datafiles::BudgetRecord::posted_expenditure) -
                       budget_before[i].get(datafiles::BudgetRecord::posted_expenditure);
        posted_total += cents(delta);
        if (cents(delta) != 0)
            posted[account_text(budget_after[i]) + "  " + budget_after[i].get(datafiles::BudgetRecord::budget_school)] =
                cents(delta);
    }
    EXPECT_EQ(previewed, posted);
    // Pay and employer shares of April, without the high school's food service health
    // insurance, whose budget account the demo leaves out: 76,318.10 - 150.00.
    EXPECT_EQ(posted_total, 7616810);
    EXPECT_EQ(subtotals, 7616810);

    // The office copy's gross wages over both schools are April's posted pay.
    auto totals = section(ledger, "TOTALS");
    auto accounts_after = records(box.read("demo/data/EMPLOYEE.ACT"), datafiles::PayAccountRecord::length);
    long long april_pay = 0;
    for (std::size_t i = 0; i < accounts_after.size(); ++i)
        april_pay += cents(accounts_after[i].get(datafiles::PayAccountRecord::posted_pay)[3] -
                           accounts_before[i].get(datafiles::PayAccountRecord::posted_pay)[3]);
    EXPECT_EQ(april_pay, 6269000);
    EXPECT_EQ(cents(amount_after(totals, "TOTAL GROSS WAGES:  ")), april_pay);

    // TAX-SUM reads April's state tax back from what ROLLUP posted; it is the office
    // copy's state income tax withheld, school by school and together.
    std::string office_state;
    for (const auto& l : totals)
        if (l.rfind("STATE INCOME TAX", 0) == 0) office_state = l.substr(24, 11);
    ASSERT_FALSE(office_state.empty());
    EXPECT_EQ(cents(office_state), 226505);
    auto state = e2e::split_lines(box.read("demo/data/STATE.TXT"));
    std::string grand_employee;
    for (const auto& l : state)
        if (l.rfind("                          EMPLOYEE", 0) == 0) grand_employee = l.substr(36);
    EXPECT_EQ(cents(grand_employee), cents(office_state));

    // Nothing was lost on the way: the only problem in the files is still the planted one.
    e2e::RunOptions check;
    check.args = {"check", data, box.file("demo/programs")};
    auto checked = box.run(e2e::program("suitedata"), "", check);
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.out.find("EMPLOYEE.DED record 144: no DEDUCT.YTD record for employee 22"), std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find("1 problem found"), std::string::npos) << checked.out;
}

}  // namespace
