/*
 * Builds the payroll fixture for the tax report tests: a district held in memory, written out as
 * the numbered record files a program reads, plus the context text that program starts from.
 * `standard_district` supplies ready-made data, `District::write` turns it into files inside a
 * sandbox, and `context` prepares the program directory and the settings. The files refer to one
 * another by record number, counted from 1, so the order of the vectors decides the numbers. A
 * test needs both the files and the context in the same sandbox.
 */
#include "tests/e2e/taxreports/district.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/lookups.h"
#include "datafiles/record_file.h"
#include "datafiles/school.h"

namespace taxfix {

namespace {
// A nonzero base gives a different amount each month, so a sum shows which months went into it:
// base 300 yields 301, 302 and 303 for months 1 to 3, or 906. A zero base stays zero in all
// months.
double month_amount(double base, int m) { return base == 0 ? 0 : base + m; }
}  // namespace

void District::write(const e2e::Sandbox& box) const {
    using namespace datafiles;
    RecordFile school(box.file("SCHOOL.DAT"), SchoolRecord::length);
    Record s(SchoolRecord::length);
    s.set(SchoolRecord::district_name, district_name);
    school.write(1, s);

    RecordFile cats(box.file("DEDCONT.CAT"), CategoryRecord::length);
    for (std::size_t i = 0; i < categories.size(); ++i) {
        const Category& c = categories[i];
        Record r(CategoryRecord::length);
        r.set(CategoryRecord::category_name, c.name);
        r.set(CategoryRecord::category_type, static_cast<std::int16_t>(c.type));
        r.set(CategoryRecord::wage_exclusions, c.wage_exclusions);
        r.set(CategoryRecord::employee_rate, c.employee_rate);
        r.set(CategoryRecord::employer_rate, c.employer_rate);
        // The record number is the category number that deductions cite, so reordering
        // `categories` changes what every existing deduction means.
        cats.write(static_cast<int>(i + 1), r);
    }

    RecordFile emps(box.file("EMPLOYEE.DAT"), EmployeeRecord::length);
    RecordFile accts(box.file("EMPLOYEE.ACT"), PayAccountRecord::length);
    RecordFile deds(box.file("EMPLOYEE.DED"), DeductionRecord::length);
    std::vector<Record> ytds;
    int account_count = 0, deduction_count = 0;
    // Maps a category to the number of its latest deduction record. It lives outside the employee
    // loop, so with `share_deductions` one record serves all employees.
    std::map<int, int> shared_records;
    for (std::size_t e = 0; e < employees.size(); ++e) {
        const Employee& emp = employees[e];
        const int n = static_cast<int>(e + 1);
        Record er(EmployeeRecord::length);
        er.set(EmployeeRecord::employee_name, emp.name);
        er.set(EmployeeRecord::employee_status, "A");
        er.set(EmployeeRecord::employee_ssn, emp.ssn);
        er.set(EmployeeRecord::employee_class, emp.employee_class);
        std::array<std::int16_t, 10> slots{};
        for (const Account& a : emp.accounts) {
            Record ar(PayAccountRecord::length);
            ar.set(PayAccountRecord::account_school, a.school);
            // `d` indexes this array directly, so an account may have at most 15 deductions.
            // Unused entries stay 0.
            std::array<std::int16_t, 15> dslots{};
            std::array<double, 12> pay{};
            for (int m = 1; m <= 12; ++m) pay[static_cast<std::size_t>(m - 1)] = month_amount(a.pay_base, m);
            ar.set(PayAccountRecord::posted_pay, pay);
            // The plain base, without the month number: base 3000 gives 3000 here but 3001 to 3012
            // as posted pay.
            ar.set(PayAccountRecord::monthly_pay, a.pay_base);
            for (std::size_t d = 0; d < a.deductions.size(); ++d) {
                const Deduction& dd = a.deductions[d];
                int& shared = shared_records[dd.category];
                // A new map entry starts at 0, which can't be a real record because numbering
                // starts at 1. In the standard district the second employee's categories 1, 2, 3,
                // 8, 6 get records 1, 2, 3, 5, 4 when shared, and 5 to 9 when not.
                if (!share_deductions || shared == 0) {
                    Record dr(DeductionRecord::length);
                    dr.set(DeductionRecord::deduction_category, static_cast<std::int16_t>(dd.category));
                    deds.write(++deduction_count, dr);
                    shared = deduction_count;
                }
                dslots[d] = static_cast<std::int16_t>(shared);
                // Skips only the year-to-date record; the deduction and its slot are already in
                // place.
                if (!a.with_ytd) continue;
                Record yr(YtdRecord::length);
                std::array<double, 12> ee{}, er2{};
                for (int m = 1; m <= 12; ++m) {
                    ee[static_cast<std::size_t>(m - 1)] = month_amount(dd.employee_base, m);
                    er2[static_cast<std::size_t>(m - 1)] = month_amount(dd.employer_base, m);
                }
                yr.set(YtdRecord::employee_by_month, ee);
                yr.set(YtdRecord::employer_by_month, er2);
                yr.set(YtdRecord::ytd_employee, static_cast<std::int16_t>(n));
                yr.set(YtdRecord::ytd_slot, static_cast<std::int16_t>(a.slot));
                yr.set(YtdRecord::ytd_category, static_cast<std::int16_t>(dd.category));
                ytds.push_back(yr);
            }
            ar.set(PayAccountRecord::deduction_slots, dslots);
            accts.write(++account_count, ar);
            // `slot` runs from 1 to 10. CLARK uses slots 1 and 3 for account records 3 and 4, so
            // her list begins 3, 0, 4.
            slots[static_cast<std::size_t>(a.slot - 1)] = static_cast<std::int16_t>(account_count);
        }
        er.set(EmployeeRecord::pay_account_slots, slots);
        // Written after the account loop, because the slots hold account numbers known only then.
        emps.write(n, er);
    }
    // Rows are gathered in employee order and numbered only after sorting by key; rows with equal
    // keys keep the order they were added in.
    std::stable_sort(ytds.begin(), ytds.end(),
                     [](const Record& a, const Record& b) { return ytd_key_of(a) < ytd_key_of(b); });
    RecordFile ytd(box.file("DEDUCT.YTD"), YtdRecord::length);
    for (std::size_t i = 0; i < ytds.size(); ++i) ytd.write(static_cast<int>(i + 1), ytds[i]);
}

District standard_district() {
    District d;
    d.categories = {
        {"FEDERAL TAX", 1, "0"},                    // 1
        {"STATE TAX", 2, "0"},                      // 2
        {"FICA", 3, "0", 6.2f, 6.2f},               // 3
        {"ANNUITY 403B", 0, "5"},                   // 4: before federal tax and FICA
        {"CREDIT UNION", 0, "0"},                   // 5
        {"TRS", 4, " ", 7.5f, 9.5f},                // 6
        {"CITY TAX", 2, "0"},                       // 7
        {"PUBLIC EMPLOYEES RET", 5, "0", 5, 10},    // 8: names type 5
    };
    // Covers a repeated name with different numbers, a gap between account slots, and a school
    // code, M, that the table in `context` lacks.
    d.employees = {
        {"MILLER, ANN", "111-11-1111", "P", {{1, "E", 3000, {{1, 300, 0}, {2, 100, 0}, {3, 186, 186}, {6, 225, 285}}}}},
        {"ADAMS, BOB", "222-22-2222", "O",
         {{1, "H", 2000, {{1, 200, 0}, {2, 60, 0}, {3, 124, 124}, {8, 100, 200}, {6, 150, 190}}}}},
        {"CLARK, CAROL", "333-33-3333", "P",
         {{1, "E", 1000, {{1, 100, 0}, {3, 62, 62}, {6, 75, 95}}}, {3, "H", 500, {{3, 31, 31}, {7, 10, 0}}}}},
        {"BAKER, DAN", "444-44-4444", "X", {{1, "E", 1500, {{3, 93, 93}, {4, 50, 0}}}}},
        {"EVANS, EVE", "555-55-5555", "P", {{1, "M", 800, {{3, 49.6, 49.6}}}}},
        {"ADAMS, BOB", "666-66-6666", "P", {{1, "E", 400, {{4, 40, 0}}}}},
        {"FOSTER, FAY", "777-77-7777", "O", {{1, "H", 1200, {{5, 25, 0}, {3, 74.4, 74.4}}}}},
    };
    return d;
}

void make_program_dir(const e2e::Sandbox& box) {
    if (!box.exists("prog")) box.mkdir("prog");
    box.write("prog/FILINGS", "#!/bin/sh\nexit 0\n");
    // Replaces the permissions with owner read, write and execute; without the execute bit the
    // script could not be run.
    std::filesystem::permissions(box.file("prog/FILINGS"), std::filesystem::perms::owner_all);
}

std::string context(const e2e::Sandbox& box, int school_count, const std::string& high_school_name) {
    make_program_dir(box);
    // Values are spliced in as raw JSON, so strings carry their own quotes and `high_school_name`
    // must not contain a quote or backslash. The table keeps six entries whatever `school_count`
    // says.
    std::string table = "[{}, {\"school_code\": \"E\", \"school_name\": \"ELEMENTARY SCHOOL\"}, "
                        "{\"school_code\": \"H\", \"school_name\": \"" + high_school_name + "\"}, {}, {}, {}]";
    return e2e::context_json({
        {"school_table", table},
        {"school_count", std::to_string(school_count)},
        {"program_dir", "\"" + box.path() + "/prog/\""},
        {"printer_device", "\"DISK FILE\""},
        {"printer_init", "\"<INIT>\""},
        {"printer_compress_on", "\"<WIDE>\""},
        {"printer_compress_off", "\"<NARROW>\""},
        {"last_disk_file", "\"REPORT.TXT\""},
    });
}

}  // namespace taxfix
