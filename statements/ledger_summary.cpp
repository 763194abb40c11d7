// The summary of ledger info: what the period's payroll charges to each budget account
// (the pay of every paid pay account and the employer's share of its deductions), the
// same amounts the posting adds to BUDGET, subtotalled per fund in file order.
#include "common/console_routines.h"
#include "common/picture.h"
#include "common/program.h"
#include "datafiles/budget.h"
#include "datafiles/employee.h"
#include "datafiles/lookups.h"
#include "statements/stubprt.h"

namespace statements {

using common::guarded;
using datafiles::BudgetRecord;
using datafiles::DeductionRecord;
using datafiles::EmployeeRecord;
using datafiles::PayAccountRecord;

namespace {

const common::Picture charge_picture("##,###.##");

void write_subtotal(common::ReportDevice& out, double subtotal) {
    guarded(450, [&] {
        out.tab(50);
        out.write_line(common::format_picture("######.##", subtotal));
    });
}

}  // namespace

void print_ledger_summary(Stubprt& p) {
    common::clear_screen();
    common::locate(12, 30);
    common::print("Please wait . . .");
    open_report_device(p);

    // Entry 0 takes the charges of accounts that BUDGET does not have; it is not printed.
    const int budget_count = p.files.budget.count();
    std::vector<double> charges(static_cast<std::size_t>(budget_count) + 1, 0.0);
    if (!p.budget_index) guarded(410, [&] { p.budget_index.emplace(p.files.budget); });
    const datafiles::BudgetIndex& budget = *p.budget_index;
    auto budget_row = [&](const datafiles::AccountKey& account, const std::string& school) {
        int r = budget.find(account, school);
        return r < 0 || r > budget_count ? 0 : r;
    };
    // The BUDGET record of each EMPLOYEE.DED record's employer account, by record number
    // (-1 until met): a deduction record is reached from several pay accounts.
    std::vector<int> row_of_deduction(static_cast<std::size_t>(p.files.deductions.count()) + 1, -1);

    // Views of the records in memory: the summary only reads them.
    datafiles::RecordView employee, account, deduction;
    for (int e = 1; e <= p.employee_count; ++e) {
        employee = guarded(420, [&] { return p.files.employees.view(e); });
        for (int slot = 1; slot <= EmployeeRecord::slot_count; ++slot) {
            int account_number = employee.get(EmployeeRecord::pay_account_slots.at(slot));
            if (account_number == 0) continue;
            account = guarded(430, [&] { return p.files.pay_accounts.view(account_number); });
            double monthly_pay = account.get(PayAccountRecord::monthly_pay);
            if (monthly_pay == 0) continue;
            for (int d = 1; d <= PayAccountRecord::slot_count; ++d) {
                int deduction_number = account.get(PayAccountRecord::deduction_slots.at(d));
                if (deduction_number == 0) continue;
                deduction = guarded(440, [&] { return p.files.deductions.view(deduction_number); });
                const auto n = static_cast<std::size_t>(deduction_number);
                if (n >= row_of_deduction.size()) row_of_deduction.resize(n + 1, -1);
                if (row_of_deduction[n] < 0)
                    row_of_deduction[n] = budget_row(deduction.get(DeductionRecord::employer_account.key()),
                                                     deduction.get(DeductionRecord::employer_school));
                charges[static_cast<std::size_t>(row_of_deduction[n])] += deduction.get(DeductionRecord::employer_amount);
            }
            charges[static_cast<std::size_t>(budget_row(account.get(PayAccountRecord::account_number.key()),
                                                         account.get(PayAccountRecord::account_school)))] += monthly_pay;
        }
    }

    common::ReportDevice& out = p.report;
    guarded(460, [&] {
        out.write_line("    PAYROLL ACCOUNT TOTALS BY FUND FOR " + period_month_name(p.period_date));
        out.line_end();
    });
    std::string previous_fund;  // empty before the first account line
    double fund_subtotal = 0;
    datafiles::RecordView record;
    std::string account_text;  // the record's account, reused from row to row
    for (int r = 1; r <= budget_count; ++r) {
        const double amount = charges[static_cast<std::size_t>(r)];
        if (amount == 0) continue;
        record = guarded(470, [&] { return p.files.budget.view(r); });
        account_text.clear();
        datafiles::append_account_key_text(account_text, record.get(BudgetRecord::budget_account));
        const std::string fund = account_text.substr(0, 3);
        if (previous_fund.empty()) {
            previous_fund = fund;
        } else if (fund != previous_fund) {
            write_subtotal(out, fund_subtotal);
            previous_fund = fund;
            fund_subtotal = 0;
        }
        guarded(480, [&] {
            out.write_built_line([&](std::string& text) {
                text.append(account_text).append("  ").append(record.get_view(BudgetRecord::budget_school)).append("   ");
                charge_picture.append(text, {amount});
            });
        });
        fund_subtotal += amount;
    }
    write_subtotal(out, fund_subtotal);
}

}  // namespace statements
