// Small districts for the STUBPRT runs: the data files written with the record layouts,
// a context as the payroll menu hands it on, and a way to write expected report lines
// by their columns.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "datafiles/budget.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/school.h"
#include "tests/e2e/harness.h"

namespace stubprt_test {

using datafiles::AccountKey;

// One deduction of a pay account, written as one EMPLOYEE.DED record. The tests fill it by
// position, as in {1, 76.50, 0, 76.50, account, "E"}, so a field added or moved here shifts the
// values in those lists. `category` counts from 1 in the order of District::categories.
struct Deduction {
    int category = 1;
    double employee = 0;
    double ytd = 0;
    double employer = 0;
    AccountKey employer_account{};
    std::string employer_school = "E";
    // "Next" means one past the slot of the deduction before it in the list: after an explicit 4 a
    // 0 gives 5, and gaps below are not filled.
    int slot = 0;  // 0: the next free slot
};

// One pay account, written as one EMPLOYEE.ACT record. The tests give account, school and monthly
// pay by position and assign the rest by name, so these three have to stay first.
struct PayAccount {
    AccountKey account{};
    std::string school = "E";
    double monthly_pay = 0;
    // Index 0 is month 1 of the record's posted pay.
    std::array<double, 12> posted{};
    std::vector<Deduction> deductions{};
    std::string operating_unit = "  ";
    std::string project_reporter = "   ";
};

// The position in District::employees, counted from 1, becomes the record number, which is the
// number the operator types and the copy prints between asterisks.
struct Employee {
    std::string name;
    std::string status = "A";
    std::vector<PayAccount> accounts;
};

struct BudgetLine {
    AccountKey account{};
    std::string school = "E";
};

// Everything write_district needs. The order of the lists matters: it fixes category numbers,
// employee numbers and the order of the BUDGET records.
struct District {
    std::string name = "LAKEVIEW SCHOOL DISTRICT";
    std::string address_1 = "100 MAIN STREET";
    std::string address_2 = "ELY NV";
    std::string operating_unit_flag = "N";
    std::string project_reporter_flag = "N";
    std::vector<std::string> categories;
    std::vector<Employee> employees;
    std::vector<BudgetLine> budget;
};

// Writes the files of a district. Record numbers start at 1, and the links follow them: an
// employee record holds the numbers of its pay accounts, an account record those of its
// deductions.
inline void write_district(const e2e::Sandbox& box, const District& d) {
    using namespace datafiles;
    {
        RecordFile f(box.file("SCHOOL.DAT"), SchoolRecord::length);
        Record r(SchoolRecord::length);
        r.set(SchoolRecord::district_name, d.name);
        r.set(SchoolRecord::reserved_30, std::string(20, ' '));
        r.set(SchoolRecord::address_part_1, d.address_1);
        r.set(SchoolRecord::address_part_2, d.address_2);
        r.set(SchoolRecord::operating_unit_flag, d.operating_unit_flag);
        r.set(SchoolRecord::project_reporter_flag, d.project_reporter_flag);
        f.write(1, r);
    }
    {
        // Category number n is record n here, so the first name of the list is what a deduction
        // with category 1 refers to.
        RecordFile f(box.file("DEDCONT.CAT"), CategoryRecord::length);
        for (std::size_t i = 0; i < d.categories.size(); ++i) {
            Record r(CategoryRecord::length);
            r.set(CategoryRecord::category_name, d.categories[i]);
            f.write(static_cast<int>(i) + 1, r);
        }
    }
    {
        RecordFile f(box.file("BUDGET"), BudgetRecord::length);
        for (std::size_t i = 0; i < d.budget.size(); ++i) {
            Record r(BudgetRecord::length);
            r.set(BudgetRecord::budget_account, d.budget[i].account);
            r.set(BudgetRecord::budget_school, d.budget[i].school);
            // The same amount in each record, unlike any charge per account: the ledger test
            // expects 76.50 for an account that has 1000.00 here, so the summary takes its amounts
            // from the payroll files.
            r.set(BudgetRecord::posted_expenditure, 1000.0);
            f.write(static_cast<int>(i) + 1, r);
        }
    }
    RecordFile employees(box.file("EMPLOYEE.DAT"), EmployeeRecord::length);
    RecordFile accounts(box.file("EMPLOYEE.ACT"), PayAccountRecord::length);
    RecordFile deductions(box.file("EMPLOYEE.DED"), DeductionRecord::length);
    // These two run on over all employees and are not reset: if the first employee has two
    // accounts, the second one's first account is record 3.
    int next_account = 1, next_deduction = 1;
    for (std::size_t e = 0; e < d.employees.size(); ++e) {
        const Employee& emp = d.employees[e];
        Record er(EmployeeRecord::length);
        er.set(EmployeeRecord::employee_name, emp.name);
        er.set(EmployeeRecord::employee_status, emp.status);
        for (std::size_t a = 0; a < emp.accounts.size(); ++a) {
            const PayAccount& pa = emp.accounts[a];
            Record ar(PayAccountRecord::length);
            AccountNumber number;
            // Assigns just the key part of the number; the operating unit and project reporter are
            // set on their own below.
            static_cast<AccountKey&>(number) = pa.account;
            number.operating_unit = pa.operating_unit;
            number.project_reporter = pa.project_reporter;
            ar.set(PayAccountRecord::account_number, number);
            ar.set(PayAccountRecord::account_school, pa.school);
            ar.set(PayAccountRecord::monthly_pay, pa.monthly_pay);
            for (int m = 1; m <= 12; ++m) ar.set(PayAccountRecord::posted_pay.at(m), pa.posted[static_cast<std::size_t>(m - 1)]);
            int slot = 0;
            for (const Deduction& dd : pa.deductions) {
                // The slot is remembered for the next deduction, so an explicit slot also moves
                // the ones after it.
                slot = dd.slot ? dd.slot : slot + 1;
                Record dr(DeductionRecord::length);
                dr.set(DeductionRecord::deduction_category, static_cast<std::int16_t>(dd.category));
                dr.set(DeductionRecord::employee_amount, dd.employee);
                dr.set(DeductionRecord::year_to_date, dd.ytd);
                AccountNumber ea;
                static_cast<AccountKey&>(ea) = dd.employer_account;
                // Marks that no pay account of the tests uses. A report that took the employer
                // share's unit or reporter into its label would show ZZ or ZZZ and fail the
                // comparison.
                ea.operating_unit = "ZZ";
                ea.project_reporter = "ZZZ";
                dr.set(DeductionRecord::employer_account, ea);
                dr.set(DeductionRecord::employer_school, dd.employer_school);
                dr.set(DeductionRecord::employer_amount, dd.employer);
                deductions.write(next_deduction, dr);
                // Links the account to the deduction just written, so the account record can go
                // out only after this loop; the employee record waits for its accounts in the same
                // way.
                ar.set(PayAccountRecord::deduction_slots.at(slot), static_cast<std::int16_t>(next_deduction));
                ++next_deduction;
            }
            accounts.write(next_account, ar);
            er.set(EmployeeRecord::pay_account_slots.at(static_cast<int>(a) + 1), static_cast<std::int16_t>(next_account));
            ++next_account;
        }
        employees.write(static_cast<int>(e) + 1, er);
    }
}

// The context of a "DISK FILE" installation whose last report file was REPORT.TXT, with
// two schools, as the payroll menu hands it on.
inline std::string context(std::map<std::string, std::string> more = {}) {
    // The values are raw JSON: a text brings its own quotes, a number has none.
    std::map<std::string, std::string> f{
        {"printer_device", "\"DISK FILE\""},
        {"printer_init", "\"<INIT>\""},
        {"last_disk_file", "\"REPORT.TXT\""},
        {"today", "\"07-31-91\""},
        {"program_dir", "\"" + e2e::bin_dir() + "/\""},
        {"school_count", "2"},
        {"school_table",
         R"([{"school_spare":"","school_code":"","school_name":""},)"
         R"({"school_spare":"","school_code":"E","school_name":"LAKEVIEW ELEMENTARY"},)"
         R"({"school_spare":"","school_code":"H","school_name":"LAKEVIEW HIGH"},)"
         R"({"school_spare":"","school_code":"","school_name":""},)"
         R"({"school_spare":"","school_code":"","school_name":""},)"
         R"({"school_spare":"","school_code":"","school_name":""}])"},
    };
    // An entry of `more` replaces the default of the same name or adds a new one; its value has to
    // be JSON already, as "1" for the school count.
    for (auto& [k, v] : more) f[k] = v;
    return e2e::context_json(f);
}

// One school only: entry 1 of the table above.
inline std::string one_school_context() { return context({{"school_count", "1"}}); }

// An expected report line put together by columns (column 1 is the left margin).
class Line {
public:
    Line() = default;
    // Implicit on purpose of use: together with the conversion to std::string below, a Line can
    // stand where a list of strings is built.
    Line(std::string_view text) : s_(text) {}
    // Fills with blanks up to the column and appends the text there: Line().at(25, "X") is 24
    // blanks and an X. If the line already reaches the column, resize would cut it, so the check
    // reports the overlap first; it does not stop the test.
    Line& at(int column, std::string_view text) {
        EXPECT_LE(s_.size(), static_cast<std::size_t>(column - 1)) << "expected line overlaps at column " << column;
        s_.resize(static_cast<std::size_t>(column - 1), ' ');
        s_ += text;
        return *this;
    }
    Line& operator+=(std::string_view text) {
        s_ += text;
        return *this;
    }
    operator std::string() const { return s_; }
    const std::string& str() const { return s_; }

private:
    std::string s_;
};

// Left-aligns to exactly `width` characters: a longer text is cut, and an empty one gives plain
// blanks.
inline std::string pad(std::string_view text, std::size_t width) {
    std::string s(text);
    s.resize(width, ' ');
    return s;
}

// Compares a report line by line and says which line differs.
inline void expect_lines(const std::vector<std::string>& expected, const std::string& report) {
    std::vector<std::string> got = e2e::split_lines(report);
    // Runs to the longer of the two, so lines missing at the end and lines too many both show up
    // with their number.
    for (std::size_t i = 0; i < std::max(expected.size(), got.size()); ++i) {
        std::string e = i < expected.size() ? expected[i] : "<no line>";
        std::string g = i < got.size() ? got[i] : "<no line>";
        EXPECT_EQ(g, e) << "report line " << i + 1;
    }
    EXPECT_EQ(got.size(), expected.size()) << "number of report lines";
}

// `lines` has to be another vector than `to`, since insert may not take its range from the vector
// it grows.
inline void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

// n must not be negative: the cast would turn it into a huge size.
inline std::vector<std::string> empty_lines(int n) { return std::vector<std::string>(static_cast<std::size_t>(n)); }

}  // namespace stubprt_test
