/*
 * Builds the data files of a small payroll as records in memory, writes them to a sandbox, and
 * states what a posting must have made of them. A test takes `april_district()`, writes it, runs
 * the program, applies `post_april()` to a second copy and hands that to `expect_files()` or
 * `has_files()`. Records refer to each other by position, so the order of each list is part of the
 * data. The filler for reserved bytes comes from one shared counter, which makes the order in
 * which records are built part of their bytes too.
 */
#include "tests/e2e/posting/district.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "datafiles/budget.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"

namespace post {

using namespace datafiles;
using json = nlohmann::json;

namespace {

// Records are joined with no separator or header, so a file's length is the sum of its record
// lengths and a record's position alone gives its number.
std::string bytes_of(const std::vector<Record>& records) {
    std::string out;
    for (const Record& r : records) out += r.bytes();
    return out;
}

// Bytes this system does not interpret get a pattern of their own, so that a rewrite
// that loses them shows.
std::string pattern(int width, int seed) {
    // Seed 1 starts with 37 + 128 = 165 (0xa5), then 176 (0xb0); seed 2 starts with 202 (0xca).
    // The mask keeps each value in one byte, so long fields wrap around.
    std::string s;
    for (int i = 0; i < width; ++i) s += static_cast<char>((seed * 37 + i * 11 + 0x80) & 0xff);
    return s;
}

// Shared by the builders below: every reserved field takes the next seed, so neighbouring records
// carry different filler and a swap between them shows.
int seed_counter = 1;

// Reads a file back through the data tool, which prints one JSON value per line. A failed run is
// recorded but does not stop the function, so the caller may get fewer records than the file has.
std::vector<json> dump(const e2e::Sandbox& box, const std::string& file) {
    e2e::RunOptions o;
    o.args = {"dump", file};
    e2e::RunResult r = box.run(e2e::program("suitedata"), "", o);
    EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    std::vector<json> out;
    for (const std::string& line : e2e::split_lines(r.out))
        if (!line.empty()) out.push_back(json::parse(line));
    return out;
}

}  // namespace

std::map<std::string, std::string> District::files() const {
    return {{"EMPLOYEE.DAT", bytes_of(employees)}, {"DEDCONT.CAT", bytes_of(categories)},
            {"BUDGET", bytes_of(budget)},          {"EMPLOYEE.DED", bytes_of(deductions)},
            {"EMPLOYEE.ACT", bytes_of(accounts)},  {"DEDUCT.YTD", bytes_of(ytd)}};
}

void District::write(const e2e::Sandbox& box) const {
    for (const auto& [name, bytes] : files()) box.write(name, bytes);
}

// The four numbers are narrowed to 16 bits, so they must fit that range.
AccountNumber account(int fund, int program, int function, int object, std::string operating_unit,
                      std::string project_reporter) {
    AccountNumber a;
    a.fund = static_cast<std::int16_t>(fund);
    a.program = static_cast<std::int16_t>(program);
    a.function = static_cast<std::int16_t>(function);
    a.object = static_cast<std::int16_t>(object);
    a.operating_unit = std::move(operating_unit);
    a.project_reporter = std::move(project_reporter);
    return a;
}

// `slots` holds pay account record numbers counted from 1, with 0 for an unused slot: {1, 0, 2}
// puts account 1 in slot 1 and account 2 in slot 3. At most ten may be given, since they are
// copied by index into a fixed array; the rest stay 0.
Record employee(const std::string& name, const std::vector<int>& slots) {
    Record r(EmployeeRecord::length);
    r.set(EmployeeRecord::employee_name, name);
    r.set(EmployeeRecord::employee_status, "A");
    r.set(EmployeeRecord::reserved_26, pattern(EmployeeRecord::reserved_26.width, seed_counter++));
    r.set(EmployeeRecord::employee_ssn, "123-45-6789");
    r.set(EmployeeRecord::reserved_88, pattern(EmployeeRecord::reserved_88.width, seed_counter++));
    std::array<std::int16_t, 10> s{};
    for (std::size_t i = 0; i < slots.size(); ++i) s[i] = static_cast<std::int16_t>(slots[i]);
    r.set(EmployeeRecord::pay_account_slots, s);
    return r;
}

Record category(const std::string& name, int type) {
    Record r(CategoryRecord::length);
    r.set(CategoryRecord::category_name, name);
    r.set(CategoryRecord::reserved_20, pattern(CategoryRecord::reserved_20.width, seed_counter++));
    r.set(CategoryRecord::category_type, static_cast<std::int16_t>(type));
    return r;
}

// `deductions` works like the slots of `employee()`, with record numbers of EMPLOYEE.DED and room
// for at most 15.
Record pay_account(const AccountNumber& a, const std::string& school, const std::vector<int>& deductions,
                   double monthly_pay, const Months& posted) {
    Record r(PayAccountRecord::length);
    r.set(PayAccountRecord::reserved_0, pattern(4, seed_counter++));
    r.set(PayAccountRecord::account_number, a);
    r.set(PayAccountRecord::account_school, school);
    std::array<std::int16_t, 15> s{};
    for (std::size_t i = 0; i < deductions.size(); ++i) s[i] = static_cast<std::int16_t>(deductions[i]);
    r.set(PayAccountRecord::deduction_slots, s);
    r.set(PayAccountRecord::monthly_pay, monthly_pay);
    r.set(PayAccountRecord::posted_pay, posted);
    return r;
}

Record deduction(int category, double employee_amount, double year_to_date, const AccountNumber& employer,
                 const std::string& school, double employer_amount) {
    Record r(DeductionRecord::length);
    r.set(DeductionRecord::deduction_category, static_cast<std::int16_t>(category));
    r.set(DeductionRecord::employee_amount, employee_amount);
    r.set(DeductionRecord::year_to_date, year_to_date);
    r.set(DeductionRecord::employer_account, employer);
    r.set(DeductionRecord::employer_school, school);
    r.set(DeductionRecord::employer_amount, employer_amount);
    return r;
}

// The key is employee number, slot and category, where the slot is the employee's pay account slot
// and not the deduction's place within the account.
Record ytd(int employee, int slot, int category, const Months& employee_by_month, const Months& employer_by_month) {
    Record r(YtdRecord::length);
    r.set(YtdRecord::employee_by_month, employee_by_month);
    r.set(YtdRecord::employer_by_month, employer_by_month);
    r.set(YtdRecord::ytd_employee, static_cast<std::int16_t>(employee));
    r.set(YtdRecord::ytd_category, static_cast<std::int16_t>(category));
    r.set(YtdRecord::ytd_slot, static_cast<std::int16_t>(slot));
    return r;
}

Record budget(const AccountNumber& a, const std::string& school, double posted_expenditure) {
    Record r(BudgetRecord::length);
    // The cast selects the `AccountKey` part of the account number as the value for this field.
    r.set(BudgetRecord::budget_account, static_cast<const AccountKey&>(a));
    r.set(BudgetRecord::budget_school, school);
    r.set(BudgetRecord::posted_expenditure, posted_expenditure);
    r.set(BudgetRecord::budget_reserved, pattern(8, seed_counter++));
    return r;
}

// Goes through the stored form of the field each time, so the rounding is that of one addition per
// call. Splitting or merging calls can change the last bits, which the byte comparison would
// notice.
void add(Record& r, Real8Field field, double amount) { r.set(field, r.get(field) + amount); }

// Accounts of BUDGET: B1 and B4 share the four numbers but not the school; B5 has the
// budget key of B2 (the first one gets the postings).
namespace {
const AccountNumber salaries = account(10, 100, 1000, 110, "OU", "PRJ");
const AccountNumber benefits = account(10, 100, 1000, 210);
const AccountNumber high_salaries = account(20, 200, 2000, 110);
const AccountNumber unbudgeted = account(99, 1, 1, 1);
const AccountNumber unbudgeted_benefits = account(98, 1, 1, 1);
}  // namespace

// Employee slots lead to `accounts`, account slots to `deductions`, and a deduction's category to
// `categories`, all counted from 1: category 3 is TRS, although its type is 4. Inserting a record
// in the middle therefore shifts the links, and also the indexes used in `post_april()`.
District april_district() {
    seed_counter = 1;  // every call gives the same bytes
    District d;
    d.categories = {category("FEDERAL TAX", 1), category("STATE TAX", 2), category("TRS", 4)};
    d.budget = {budget(salaries, "E", 1000.00), budget(benefits, "E", 50.00), budget(high_salaries, "H", 0.0),
                budget(salaries, "H", 25.00), budget(benefits, "E", 5.00)};
    const Months three_paid = {1234.56, 1234.56, 1234.56};
    d.accounts = {
        // A1: paid, two deductions; A2: paid, its one deduction in slot 2 of 15.
        pay_account(salaries, "E", {1, 2}, 1234.56, three_paid),
        pay_account(high_salaries, "H", {0, 3}, 500.25, {500.25, 500.25, 500.25}),
        // A3: not paid, with a deduction that must not be posted.
        pay_account(salaries, "E", {4}, 0.0),
        // A4: an account BUDGET does not have, its deduction's employer account neither.
        pay_account(unbudgeted, "E", {6}, 100.0),
        // A5: paid from the high school's copy of the salaries account; its deduction has
        // no DEDUCT.YTD record.
        pay_account(salaries, "H", {5}, 10.0),
    };
    d.deductions = {
        deduction(1, 100.10, 300.30, benefits, "E", 0.0),    // D1
        deduction(3, 55.55, 0.0, benefits, "E", 66.66),      // D2
        deduction(2, 20.00, 40.00, high_salaries, "H", 10.0),  // D3
        deduction(1, 77.00, 7.00, salaries, "E", 88.0),      // D4, on the unpaid A3
        deduction(2, 5.00, 0.0, salaries, "H", 7.0),         // D5, no year-to-date record
        deduction(1, 3.00, 0.0, unbudgeted_benefits, "E", 4.0),  // D6
    };
    d.employees = {
        employee("ADAMS, ANN", {1, 0, 2}),  // A1 in slot 1, A2 in slot 3
        employee("BAKER, BOB", {}),         // no used slots
        employee("CARTER, CAL", {3}),       // only an unpaid account
        employee("DAVIS, DEE", {0, 4}),     // A4 in slot 2
        employee("EVANS, EVE", {5}),        // A5 in slot 1
    };
    const Months some = {11.0, 22.0, 33.0};
    // A2 sits in employee 1's slot 3, so D3 (category 2) is looked up as (1, 3, 2). The record (3,
    // 1, 1) belongs to D4 on an unpaid account and must stay as it is; (5, 1, 3) matches employee
    // and slot but not D5's category.
    d.ytd = {ytd(1, 1, 1, some, some), ytd(1, 1, 3, some), ytd(1, 3, 2, some, some),
             ytd(3, 1, 1, some, some), ytd(4, 2, 1),      ytd(5, 1, 3, some)};  // (5, 1, 2) is missing
    return d;
}

// Expects the record order of `april_district()`. What is not mentioned must stay unchanged: A3,
// D4 and the year-to-date records at indexes 3 and 5. Amounts are added to what is there, so
// calling it twice states the result of two postings.
void post_april(District& d) {
    const auto april_pay = PayAccountRecord::posted_pay.at(4);
    add(d.accounts[0], april_pay, 1234.56);
    add(d.accounts[1], april_pay, 500.25);
    add(d.accounts[3], april_pay, 100.0);
    add(d.accounts[4], april_pay, 10.0);

    add(d.deductions[0], DeductionRecord::year_to_date, 100.10);
    add(d.deductions[1], DeductionRecord::year_to_date, 55.55);
    add(d.deductions[2], DeductionRecord::year_to_date, 20.00);
    add(d.deductions[4], DeductionRecord::year_to_date, 5.00);  // posted although its YTD record is missing
    // D6 is posted to its deduction and year-to-date records even though BUDGET has neither of its
    // accounts.
    add(d.deductions[5], DeductionRecord::year_to_date, 3.00);

    const auto employee_april = YtdRecord::employee_by_month.at(4), employer_april = YtdRecord::employer_by_month.at(4);
    add(d.ytd[0], employee_april, 100.10);
    add(d.ytd[0], employer_april, 0.0);
    add(d.ytd[1], employee_april, 55.55);
    add(d.ytd[1], employer_april, 66.66);
    add(d.ytd[2], employee_april, 20.00);
    add(d.ytd[2], employer_april, 10.0);
    add(d.ytd[4], employee_april, 3.00);
    add(d.ytd[4], employer_april, 4.0);

    // Each budget account's total is collected in the order of the posting and then
    // added to `posted_expenditure` once.
    double salaries_e = 0.0, benefits_e = 0.0, high = 0.0, salaries_h = 0.0;
    // Within an account the employer shares come before the pay, so B3 collects 10.00 + 500.25 =
    // 510.25. A4's pay and D6's share appear in no total because no budget record matches them.
    benefits_e += 0.0;      // D1's employer share
    benefits_e += 66.66;    // D2's
    salaries_e += 1234.56;  // A1's pay
    high += 10.0;           // D3's employer share
    high += 500.25;         // A2's pay
    salaries_h += 7.0;      // D5's employer share
    salaries_h += 10.0;     // A5's pay
    add(d.budget[0], BudgetRecord::posted_expenditure, salaries_e);
    add(d.budget[1], BudgetRecord::posted_expenditure, benefits_e);
    add(d.budget[2], BudgetRecord::posted_expenditure, high);
    add(d.budget[3], BudgetRecord::posted_expenditure, salaries_h);
    // B5 has the same key as B2, which takes the whole 66.66, so this one gains nothing.
    add(d.budget[4], BudgetRecord::posted_expenditure, 0.0);
}

// The values are passed as ready JSON text, hence the added quotes; `today` is not escaped and
// must not contain quotes or backslashes.
std::string context(const std::string& today) {
    return e2e::context_json({{"today", "\"" + today + "\""}, {"program_dir", "\"" + e2e::bin_dir() + "/\""}});
}

void expect_files(const e2e::Sandbox& box, const District& want, const std::string& what) {
    // A test may check the same sandbox more than once, so the directory can already be there.
    if (!std::filesystem::exists(box.file("want"))) box.mkdir("want");
    for (const auto& [name, bytes] : want.files()) {
        box.write("want/" + name, bytes);
        std::vector<json> got = dump(box, name), expected = dump(box, "want/" + name);
        EXPECT_EQ(got.size(), expected.size()) << what << ": records of " << name;
        // Stops at the shorter list, as a differing count was reported above and must not lead to
        // reading past the end. Fields are taken from the expected record; one that only the
        // actual record has is left to the byte comparison.
        for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
            for (auto it = expected[i].begin(); it != expected[i].end(); ++it)
                EXPECT_EQ(got[i][it.key()], it.value()) << what << ": " << name << " record " << i + 1 << " " << it.key();
        // Compared inside `EXPECT_TRUE` so that a failure prints the message and not the binary
        // content of both files.
        EXPECT_TRUE(box.read(name) == bytes) << what << ": " << name << " differs byte for byte";
    }
}

// Records no test failure, so a caller can ask which of two states the files are in, as after a
// killed posting. Existence is tested before the read, and a missing file counts as a difference.
bool has_files(const e2e::Sandbox& box, const District& want) {
    for (const auto& [name, bytes] : want.files())
        if (!box.exists(name) || box.read(name) != bytes) return false;
    return true;
}

std::vector<std::string> directory_names(const e2e::Sandbox& box) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(box.path())) {
        std::string n = e.path().filename().string();
        // Skips dot files and the `want` directory that `expect_files()` creates, so the listing
        // is the same before and after that check.
        if (n.starts_with(".") || n == "want") continue;
        names.push_back(n);
    }
    // Directory iteration has no specified order, and callers compare the result with a sorted
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace post
