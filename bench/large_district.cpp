#include "bench/large_district.h"

#include <array>
#include <fstream>

#include "datafiles/budget.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"

namespace bench {

using namespace datafiles;

namespace {

constexpr int accounts_each = 10, deductions_each = 15, categories_used = 3;

void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

AccountKey budget_account(int k) {
    return {static_cast<std::int16_t>(k / 1000 + 1), static_cast<std::int16_t>(k % 1000), 1000,
            static_cast<std::int16_t>(100 + k % 7)};
}
std::string budget_school(int k) { return k % 2 ? "E" : "H"; }

AccountNumber employee_account(int budget_record) {
    AccountNumber a;
    static_cast<AccountKey&>(a) = budget_account(budget_record);
    a.operating_unit = "01";
    a.project_reporter = "000";
    return a;
}

}  // namespace

void write_large_district(const std::string& dir, const LargeDistrict& d) {
    const int n = d.records;
    std::string bytes;

    bytes.clear();
    for (int c = 1; c <= 20; ++c) {
        Record r(CategoryRecord::length);
        r.set(CategoryRecord::category_name, "CATEGORY " + std::to_string(c));
        r.set(CategoryRecord::category_type, static_cast<std::int16_t>(c % 6));
        bytes += r.bytes();
    }
    put(dir + "/DEDCONT.CAT", bytes);

    // BUDGET record k has the key of budget_account(k); the pay accounts and employer
    // accounts below pick records all over the file.
    bytes.clear();
    for (int k = 1; k <= n; ++k) {
        Record r(BudgetRecord::length);
        r.set(BudgetRecord::budget_account, budget_account(k));
        r.set(BudgetRecord::budget_school, budget_school(k));
        r.set(BudgetRecord::posted_expenditure, 1000.0 * (k % 13));
        bytes += r.bytes();
    }
    put(dir + "/BUDGET", bytes);

    // Deduction record m belongs to category (m - 1) mod 3 + 1.
    bytes.clear();
    for (int m = 1; m <= n; ++m) {
        Record r(DeductionRecord::length);
        r.set(DeductionRecord::deduction_category, static_cast<std::int16_t>((m - 1) % categories_used + 1));
        r.set(DeductionRecord::employee_amount, 12.34 + m % 50);
        r.set(DeductionRecord::year_to_date, 100.0);
        // The employer's share of a category goes to that category's benefit account of
        // the school, as districts keep it.
        int b = ((m - 1) % categories_used + 1) * 2 + m % 2;
        r.set(DeductionRecord::employer_account, employee_account(b));
        r.set(DeductionRecord::employer_school, budget_school(b));
        r.set(DeductionRecord::employer_amount, m % 4 ? 5.67 : 0.0);
        bytes += r.bytes();
    }
    put(dir + "/EMPLOYEE.DED", bytes);

    std::string employees, accounts, ytd;
    int extra = n - d.employees * accounts_each * categories_used;  // records of a fourth category
    for (int e = 1; e <= d.employees; ++e) {
        Record emp(EmployeeRecord::length);
        emp.set(EmployeeRecord::employee_name, "EMPLOYEE " + std::to_string(e));
        emp.set(EmployeeRecord::employee_status, "A");
        std::array<std::int16_t, 10> slots{};
        for (int s = 1; s <= accounts_each; ++s) {
            int a = (e - 1) * accounts_each + s;
            slots[static_cast<std::size_t>(s - 1)] = static_cast<std::int16_t>(a);
            Record act(PayAccountRecord::length);
            int b = (a * 3) % n + 1;
            act.set(PayAccountRecord::account_number, employee_account(b));
            act.set(PayAccountRecord::account_school, budget_school(b));
            std::array<std::int16_t, 15> ded{};
            for (int k = 1; k <= deductions_each; ++k)
                ded[static_cast<std::size_t>(k - 1)] =
                    static_cast<std::int16_t>(((a - 1) * deductions_each + (k - 1)) % n + 1);
            act.set(PayAccountRecord::deduction_slots, ded);
            act.set(PayAccountRecord::monthly_pay, 1500.0 + (a % 300) * 1.25);
            accounts += act.bytes();

            // The keys (employee, slot, category) in key order.
            for (int c = 1; c <= categories_used + (extra > 0 ? 1 : 0); ++c) {
                if (c > categories_used) --extra;
                Record y(YtdRecord::length);
                y.set(YtdRecord::ytd_employee, static_cast<std::int16_t>(e));
                y.set(YtdRecord::ytd_slot, static_cast<std::int16_t>(s));
                y.set(YtdRecord::ytd_category, static_cast<std::int16_t>(c));
                ytd += y.bytes();
            }
        }
        emp.set(EmployeeRecord::pay_account_slots, slots);
        employees += emp.bytes();
    }
    put(dir + "/EMPLOYEE.DAT", employees);
    put(dir + "/EMPLOYEE.ACT", accounts);
    put(dir + "/DEDUCT.YTD", ytd);
}

}  // namespace bench
