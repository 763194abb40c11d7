// STUBPRT: the employees' withholding statements for one pay period, the summary of the
// period's charges per budget account, and the business office's copy of the payroll
// with its totals by account, deduction category and school. It only reads data files;
// it writes nothing but its reports, and every report goes to `printer_device`.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/report_device.h"
#include "datafiles/account.h"
#include "datafiles/lookups.h"
#include "datafiles/record_file.h"

namespace statements {

// The data files, opened at start-up and kept open for the whole run.
struct Files {
    datafiles::RecordFile employees;     // EMPLOYEE.DAT
    datafiles::RecordFile categories;    // DEDCONT.CAT
    datafiles::RecordFile school;        // SCHOOL.DAT
    datafiles::RecordFile budget;        // BUDGET
    datafiles::RecordFile deductions;    // EMPLOYEE.DED
    datafiles::RecordFile pay_accounts;  // EMPLOYEE.ACT
};

// One entry of `employee_order`: a name and the employee number it belongs to.
struct OrderEntry {
    std::string name;  // 25 characters, as stored
    int employee = 0;
};

// The payroll expense of one account text, in the order the texts were first met.
class ExpenseList {
public:
    struct Entry {
        std::string account;
        double amount = 0;
    };
    void clear();
    // Adds to the entry of the same text, or appends a new entry; returns its place.
    std::size_t add(const std::string& account, double amount);
    // The entry at a place `add` returned; it stays where it is as the list grows.
    Entry& at(std::size_t entry) { return entries_[entry]; }
    const std::deque<Entry>& entries() const { return entries_; }
    // Ascending by text, byte by byte.
    std::vector<Entry> sorted() const;
    // The same order without copying the entries.
    std::vector<const Entry*> sorted_order() const;

private:
    // The index's keys are the entries' own texts, which stay where they are as the
    // deque grows: a district has an entry for nearly every pay account.
    std::deque<Entry> entries_;
    std::unordered_map<std::string_view, std::size_t> index_;
};

// The period totals of one run of the business office copy. School column s (1 to
// `school_count`) belongs to entry s of `school_table`; column `school_count` + 1 is
// the totals column. Tables are indexed [category][column] and [column], from 1.
struct OfficeTotals {
    int schools = 0;
    std::vector<std::vector<double>> ded_by_school;
    std::vector<std::vector<double>> share_by_school;
    std::vector<double> wages_by_school;
    std::vector<double> net_by_school;
    ExpenseList expense_list;
    // The expense-list entry of each employer account met, by its four parts packed in
    // one number: a district's deductions charge a few employer accounts many times,
    // and one account's text is always the same, so each text is made and looked up once.
    std::unordered_map<std::uint64_t, std::size_t> expense_entry_of_employer_account;
    // The same entry by EMPLOYEE.DED record number (none until the record is met).
    std::vector<ExpenseList::Entry*> expense_entry_of_deduction;
    // The school columns of each one-character school code (the codes of pay accounts
    // and deductions are one character): bit s - 1 is set when entry s of
    // `school_table` has that code, so a record's school needs no text comparisons.
    std::array<std::uint8_t, 256> columns_of_code{};
    // The start of each category's deduction line: the indent and the category name.
    std::vector<std::string> deduction_line_starts;
    std::vector<double> ded_total_by_school;
    std::vector<double> share_total_by_school;
    double expense_total = 0;
    double total_gross_wages = 0;
    double total_net_wages = 0;

    // Sizes every table for the schools and categories and sets it to 0.
    void clear(int school_count, const std::vector<std::string>& category_names);
    int totals_column() const { return schools + 1; }
};

// The program-level values of one run of STUBPRT.
struct Stubprt {
    Files files;
    datafiles::Record district;  // SCHOOL.DAT record 1
    std::vector<OrderEntry> employee_order;        // entries 1 .. employee count
    std::vector<std::string> category_names;       // entries 1 .. category count
    int employee_count = 0;
    int category_count = 0;
    std::string period_date;
    bool ask_disk_name = true;
    common::ReportDevice report;
    // The place of the pause prompt's cursor; 0 until the first report shows it.
    int pause_row = 0, pause_col = 0;
    OfficeTotals office;
    // The index of BUDGET, built by the first ledger summary of the run (STUBPRT does
    // not change BUDGET).
    std::optional<datafiles::BudgetIndex> budget_index;

    std::string district_name() const;
};

// The twelve month names, January first.
extern const std::array<std::string_view, 12> month_names;

// --- start-up, menu and employee selection ---
void start_up(Stubprt& p);
// The menu loop; returns when the operator chooses "End option.".
void menu_loop(Stubprt& p);
void enter_period_date(Stubprt& p);
// Opens `printer_device` (the disk-file prompt only at the first report of the run on a
// "DISK FILE" installation) and sends `printer_init`.
void open_report_device(Stubprt& p);
void all_employees_run(Stubprt& p);
void single_employee_run(Stubprt& p);
void printer_top_of_page(Stubprt& p);
// Puts `employee_order` into ascending name order; entries of identical names come out
// in the reverse of the order they had (the exchange of neighbours moves equal names
// too), so a second sort in the same run reverses them again.
void sort_employee_order(std::vector<OrderEntry>& order);
void alphabetical_sort(Stubprt& p);
// Reads " WHICH EMPLOYEE NUMBER (0=Don't Know)  0" on the console; the typed number.
int ask_employee_number();
bool valid_employee_number(const Stubprt& p, int number);

// --- the jobs ---
void print_statement(Stubprt& p, const datafiles::Record& employee);
void print_ledger_summary(Stubprt& p);
void office_copy_run(Stubprt& p);
// Returns false when the operator pressed Esc (the run is abandoned).
bool print_office_copy(Stubprt& p, const datafiles::Record& employee, int employee_number);
bool print_office_totals(Stubprt& p);
// The incomplete-report line that ends an abandoned office copy run.
void abandon_office_run(Stubprt& p);

// The first eight bytes of an account number as text: " 11-100-2130-610".
std::string format_account(const datafiles::AccountKey& account);
// The month name of a period date ("07-31-91" gives "JULY"); empty when its first two
// characters are not a month number 1 to 12.
std::string period_month_name(std::string_view period_date);

}  // namespace statements
