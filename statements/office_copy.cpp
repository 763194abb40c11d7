// The business office withholding copy: every paid pay account of an employee with its
// wages, the deductions taken from it and the net wages; while printing, the period
// totals by account, deduction category and school are collected for the totals pages.
#include <algorithm>
#include <bit>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/picture.h"
#include "common/program.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/school.h"
#include "statements/stubprt.h"

namespace statements {

using common::ctx;
using common::guarded;
using datafiles::DeductionRecord;
using datafiles::EmployeeRecord;
using datafiles::PayAccountRecord;
using datafiles::SchoolRecord;

namespace {

// Compiled once: the copy writes them for every account and deduction.
const common::Picture amount_picture("##,###.##");
const common::Picture two_amounts("##,###.##    ##,###.##");
const common::Picture deduction_amounts("    ##,###.##    ##,###.##");

// The account label of a pay account: the formatted account and, as the district's
// flags ask, "-" and the operating unit, "-" and the project reporter.
// Written into `label`, a text reused from account to account.
void pay_account_label(const Stubprt& p, datafiles::RecordView account, std::string& label) {
    label.clear();
    datafiles::append_account_key_text(label, account.get(PayAccountRecord::account_number.key()));
    if (p.district.get_view(SchoolRecord::operating_unit_flag) == "Y")
        label.append("-").append(account.get_view(PayAccountRecord::account_number.operating_unit()));
    if (p.district.get_view(SchoolRecord::project_reporter_flag) == "Y")
        label.append("-").append(account.get_view(PayAccountRecord::account_number.project_reporter()));
}

// The school columns of a one-character school code, as bits (see `columns_of_code`).
unsigned school_columns(const OfficeTotals& totals, std::string_view code) {
    return totals.columns_of_code[static_cast<unsigned char>(code[0])];
}

// The school column of a school code: the first entry of the school table with that
// code, or the totals column when there is none.
int school_column(const OfficeTotals& totals, std::string_view code) {
    const unsigned columns = school_columns(totals, code);
    return columns != 0 ? std::countr_zero(columns) + 1 : totals.totals_column();
}

// Adds a deduction's employer amount to the expense list under its employer account.
// A deduction record's employer account does not change during the run, so its entry
// is kept by record number once found (a record is reached from every pay account
// that lists it).
inline void add_employer_expense(OfficeTotals& totals, int deduction_number, datafiles::RecordView deduction,
                          double employer_amount) {
    auto& entries = totals.expense_entry_of_deduction;
    const auto n = static_cast<std::size_t>(deduction_number);
    if (n >= entries.size()) [[unlikely]]
        entries.resize(n + 1, nullptr);
    if (entries[n] == nullptr) {
        const datafiles::AccountKey account = deduction.get(DeductionRecord::employer_account.key());
        auto part = [](std::int16_t v) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)); };
        const std::uint64_t key =
            part(account.fund) << 48 | part(account.program) << 32 | part(account.function) << 16 | part(account.object);
        auto known = totals.expense_entry_of_employer_account.find(key);
        if (known == totals.expense_entry_of_employer_account.end())
            known = totals.expense_entry_of_employer_account.emplace(key, totals.expense_list.add(format_account(account), 0)).first;
        entries[n] = &totals.expense_list.at(known->second);
    }
    entries[n]->amount += employer_amount;
}

}  // namespace

void ExpenseList::clear() {
    entries_.clear();
    index_.clear();
}

std::size_t ExpenseList::add(const std::string& account, double amount) {
    auto known = index_.find(account);
    if (known != index_.end()) {
        entries_[known->second].amount += amount;
        return known->second;
    }
    entries_.push_back({account, amount});
    index_.emplace(entries_.back().account, entries_.size() - 1);
    return entries_.size() - 1;
}

std::vector<const ExpenseList::Entry*> ExpenseList::sorted_order() const {
    // The texts are all different, so any sort by text gives the one order. Each text's
    // first eight bytes, as one number that compares as they do, decide most
    // comparisons without looking at the texts.
    struct Keyed {
        std::uint64_t prefix;
        const Entry* entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries_.size());
    for (const Entry& e : entries_) {
        std::uint64_t prefix = 0;
        for (std::size_t i = 0; i < 8; ++i)
            prefix = prefix << 8 | (i < e.account.size() ? static_cast<unsigned char>(e.account[i]) : 0u);
        keyed.push_back({prefix, &e});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return a.entry->account < b.entry->account;
    });
    std::vector<const Entry*> order;
    order.reserve(keyed.size());
    for (const Keyed& k : keyed) order.push_back(k.entry);
    return order;
}

std::vector<ExpenseList::Entry> ExpenseList::sorted() const {
    std::vector<Entry> out;
    out.reserve(entries_.size());
    for (const Entry* e : sorted_order()) out.push_back(*e);
    return out;
}

void OfficeTotals::clear(int school_count, const std::vector<std::string>& category_names) {
    const int category_count = std::max(static_cast<int>(category_names.size()) - 1, 0);
    deduction_line_starts.clear();
    // Each line starts at column 1, so the indent to column 4 is three blanks.
    for (const std::string& name : category_names) deduction_line_starts.push_back("   " + name);
    // The school table has room for five schools.
    schools = std::clamp(school_count, 0, 5);
    const auto columns = static_cast<std::size_t>(schools) + 2;
    const auto categories = static_cast<std::size_t>(std::max(category_count, 0)) + 1;
    ded_by_school.assign(categories, std::vector<double>(columns, 0.0));
    share_by_school.assign(categories, std::vector<double>(columns, 0.0));
    wages_by_school.assign(columns, 0.0);
    net_by_school.assign(columns, 0.0);
    expense_list.clear();
    expense_entry_of_employer_account.clear();
    expense_entry_of_deduction.clear();
    columns_of_code.fill(0);
    for (int s = 1; s <= schools; ++s) {
        const std::string& code = ctx().school_table[static_cast<std::size_t>(s)].school_code;
        if (code.size() == 1) columns_of_code[static_cast<unsigned char>(code[0])] |= static_cast<std::uint8_t>(1u << (s - 1));
    }
    ded_total_by_school.assign(columns, 0.0);
    share_total_by_school.assign(columns, 0.0);
    expense_total = 0;
    total_gross_wages = 0;
    total_net_wages = 0;
}

void abandon_office_run(Stubprt& p) {
    guarded(590, [&] {
        p.report.line_end();
        p.report.write(common::incomplete_report_text);
        p.report.form_feed();
    });
}

bool print_office_copy(Stubprt& p, const datafiles::Record& employee, int employee_number) {
    OfficeTotals& totals = p.office;
    common::ReportDevice& out = p.report;

    // One buffer each for the records read and for a report line, reused for every
    // account, deduction and line: each line goes to the device whole, in one write.
    datafiles::RecordView account, deduction;  // views of the records in memory
    std::string line, label;

    double total_wages = 0;
    for (int slot = 1; slot <= EmployeeRecord::slot_count; ++slot) {
        int account_number = employee.get(EmployeeRecord::pay_account_slots.at(slot));
        if (account_number != 0) {
            account = guarded(510, [&] { return p.files.pay_accounts.view(account_number); });
            total_wages += account.get(PayAccountRecord::monthly_pay);
        }
        if (common::check_pause_escaped()) return false;
    }
    if (total_wages == 0) return true;

    guarded(520, [&] {
        line.assign("**").append(common::standard_number(employee_number)).append("**   ");
        line.append(employee.get(EmployeeRecord::employee_name));
        out.write(line);
        out.tab(38);
        line.assign("FOR THE PERIOD ENDING ").append(p.period_date);
        out.write_line(line);
        out.line_end();
    });

    double total_deductions = 0, total_shares = 0;
    for (int slot = 1; slot <= EmployeeRecord::slot_count; ++slot) {
        int account_number = employee.get(EmployeeRecord::pay_account_slots.at(slot));
        if (account_number == 0) continue;
        account = guarded(510, [&] { return p.files.pay_accounts.view(account_number); });
        const double wages = account.get(PayAccountRecord::monthly_pay);
        if (wages == 0) continue;
        pay_account_label(p, account, label);
        const std::string school = account.get(PayAccountRecord::account_school);
        guarded(530, [&] {
            line.assign("  ACCOUNT: ").append(label).append(" ").append(school);
            out.write_line(line);
            line.assign("  WAGES       ");
            amount_picture.append(line, {wages});
            out.write_line(line);
            out.write_line("  DEDUCTION LIST             Employee     Employer");
        });
        const int column = school_column(totals, school);
        double deduction_subtotal = 0, share_subtotal = 0;
        for (int d = 1; d <= PayAccountRecord::slot_count; ++d) {
            int deduction_number = account.get(PayAccountRecord::deduction_slots.at(d));
            if (deduction_number != 0) {
                deduction = guarded(540, [&] { return p.files.deductions.view(deduction_number); });
                const double employee_amount = deduction.get(DeductionRecord::employee_amount);
                const double employer_amount = deduction.get(DeductionRecord::employer_amount);
                const int c = deduction.get(DeductionRecord::deduction_category);
                // A category number outside the catalogue has no name and no line in the
                // totals; like the withholding statement, the copy passes it over.
                const bool known_category = c >= 1 && c <= p.category_count;
                if (known_category && (employee_amount != 0 || employer_amount != 0)) {
                    const auto ci = static_cast<std::size_t>(c);
                    guarded(560, [&] {
                        out.write_built_line([&](std::string& text) {
                            text += totals.deduction_line_starts[ci];
                            deduction_amounts.append(text, {employee_amount, employer_amount});
                        });
                    });
                    totals.ded_by_school[ci][static_cast<std::size_t>(column)] += employee_amount;
                    const std::string_view employer_school = deduction.get_view(DeductionRecord::employer_school);
                    const unsigned columns = school_columns(totals, employer_school);
                    for (int s = 1; s <= totals.schools; ++s)
                        if (columns >> (s - 1) & 1u) totals.share_by_school[ci][static_cast<std::size_t>(s)] += employer_amount;
                    if (employer_amount != 0) add_employer_expense(totals, deduction_number, deduction, employer_amount);
                    deduction_subtotal += employee_amount;
                    share_subtotal += employer_amount;
                }
            }
            if (common::check_pause_escaped()) return false;
        }
        total_deductions += deduction_subtotal;
        total_shares += share_subtotal;
        guarded(570, [&] {
            line.assign("  DEDUCTION SUB-TOTALS     ");
            two_amounts.append(line, {deduction_subtotal, share_subtotal});
            out.write_line(line);
        });
        totals.expense_list.add(label, wages);
        guarded(571, [&] {
            line.assign("  NET WAGES   ");
            amount_picture.append(line, {wages - deduction_subtotal});
            out.write_line(line);
            out.line_end();
        });
        // Wages of an account whose school is in no entry of the school table stay in
        // the totals column with its deductions: they are shown on the "TOTALS" page.
        totals.wages_by_school[static_cast<std::size_t>(column)] += wages;
        totals.net_by_school[static_cast<std::size_t>(column)] += wages - deduction_subtotal;
        if (common::check_pause_escaped()) return false;
    }

    guarded(580, [&] {
        line.assign("TOTAL WAGES        ");
        amount_picture.append(line, {total_wages});
        out.write_line(line);
        line.assign("TOTAL DEDUCTIONS           ");
        two_amounts.append(line, {total_deductions, total_shares});
        out.write_line(line);
        line.assign("TOTAL NET WAGES    ");
        amount_picture.append(line, {total_wages - total_deductions});
        out.write_line(line);
        for (int i = 0; i < 4; ++i) out.line_end();
    });
    return true;
}

void office_copy_run(Stubprt& p) {
    p.office.clear(ctx().school_count, p.category_names);
    open_report_device(p);

    common::locate(common::cursor_row(), 1);
    common::new_line();
    common::print(" FOR ALL EMPLOYEES (1), OR FOR A SINGLE EMPLOYEE (2)  ");
    std::string answer;
    while (answer != "1" && answer != "2") answer = common::wait_key();

    if (answer == "2") {
        for (;;) {
            int number = guarded(500, [] { return ask_employee_number(); });
            if (number == 0) return;
            if (valid_employee_number(p, number)) {
                common::clear_screen();
                common::locate(12, 30);
                common::show_cursor(true);
                common::print("Please wait...");
                datafiles::Record employee = guarded(505, [&] { return p.files.employees.read(number); });
                if (!print_office_copy(p, employee, number)) abandon_office_run(p);
                return;
            }
            common::new_line();
            common::set_color(ctx().color_warning);
            common::print(" INVALID NUMBER ");
            common::set_color(ctx().color_normal);
            common::new_line();
        }
    }

    common::clear_screen();
    common::locate(12, 25);
    common::show_cursor(true);
    common::print(common::now_printing_text);
    common::show_pause_prompt(p.pause_row, p.pause_col);
    datafiles::Record employee;
    for (int e = 1; e <= p.employee_count; ++e) {
        guarded(505, [&] { p.files.employees.read_into(e, employee); });
        if (employee.get(EmployeeRecord::employee_status) == "A" && !print_office_copy(p, employee, e)) {
            abandon_office_run(p);
            return;
        }
        if (common::check_pause_escaped()) {
            abandon_office_run(p);
            return;
        }
    }
    guarded(595, [&] { p.report.form_feed(); });
    if (!print_office_totals(p)) abandon_office_run(p);
}

}  // namespace statements
