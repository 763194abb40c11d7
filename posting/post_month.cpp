#include <string>
#include <vector>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/picture.h"
#include "common/program.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "posting/rollup.h"
#include "datafiles/ytd_keys.h"

namespace posting {

namespace {

using datafiles::CategoryRecord;
using datafiles::DeductionRecord;
using datafiles::EmployeeRecord;
using datafiles::PayAccountRecord;
using datafiles::Record;
using datafiles::YtdKeys;
using datafiles::YtdRecord;

constexpr std::string_view progress_text = "EMPLOYEE # ";
constexpr std::string_view progress_out_of = " OUT OF ";
constexpr std::string_view progress_end = "   ";

constexpr std::string_view missing_tag = " ERROR ";
constexpr std::string_view missing_employee = "  EMPLOYEE #";
constexpr std::string_view missing_problem = " HAS A PROBLEM IN THE DEDUCTIONS YEAR-TO-DATE FILE.";
constexpr std::string_view missing_account = "  THE YTD TOTALS FOR THE PAY ACCOUNT #";
constexpr std::string_view missing_for = " FOR ";
constexpr std::string_view missing_result = "  WILL NOT BE UPDATED CORRECTLY.";
constexpr std::string_view missing_prompt = "  PRESS RETURN TO CONTINUE POSTING ";
constexpr int message_row = 10, message_col = 5;
constexpr int blank_runs = 5, blank_run_width = 79;

// The category names, read once: every deduction posted names its category.
class CategoryNames {
public:
    CategoryNames() = default;
    explicit CategoryNames(const datafiles::RecordFile& file) : file_(&file) {
        int n = file.whole_records();
        names_.reserve(static_cast<std::size_t>(n));
        for (int c = 1; c <= n; ++c) names_.push_back(file.read(c).get(CategoryRecord::category_name));
    }
    // A category number outside the file reads as the file would: a part record or a
    // record past the end as zeros, a number below 1 as a bad record number.
    const std::string& of(int category) {
        if (category >= 1 && category <= static_cast<int>(names_.size()))
            return names_[static_cast<std::size_t>(category - 1)];
        other_ = file_->read(category).get(CategoryRecord::category_name);
        return other_;
    }

private:
    const datafiles::RecordFile* file_ = nullptr;
    std::vector<std::string> names_;
    std::string other_;
};

void show_progress(int employee, const std::string& out_of) {
    common::locate(5, 5);
    common::show_cursor(true);
    std::string line(progress_text);
    line += common::standard_number(employee);
    line += progress_out_of;
    line += out_of;
    line += progress_end;
    common::print_line(line);
}

// The posting goes on after RETURN; only this deduction's DEDUCT.YTD month slots miss
// the amounts.
void show_missing_ytd(int employee, int slot, const std::string& category_name) {
    auto& c = common::ctx();
    common::locate(message_row, message_col);
    common::set_color(c.color_warning);
    common::print(missing_tag);
    common::set_color(c.color_normal);
    common::print_line(std::string(missing_employee) + common::standard_number(employee) + std::string(missing_problem));
    common::print_line(std::string(missing_account) + common::standard_number(slot) + std::string(missing_for) +
                       category_name);
    common::print_line(missing_result);
    common::print(missing_prompt);
    common::read_input_line();
    common::locate(message_row, message_col);
    const std::string blanks(blank_run_width, ' ');
    for (int k = 0; k < blank_runs; ++k) common::print(blanks);
}

// The year-to-date records of one pay account: its fifteen deductions belong to a few
// categories, so each (employee, slot, category) is searched for once.
class AccountYtd {
public:
    void start(int employee, int slot) {
        employee_ = employee;
        slot_ = slot;
        known_ = 0;
    }
    int find(const YtdKeys& keys, int category) {
        for (int k = 0; k < known_; ++k)
            if (categories_[k] == category) return records_[k];
        int found = keys.find(employee_, slot_, category);
        if (known_ < capacity) {
            categories_[known_] = category;
            records_[known_++] = found;
        }
        return found;
    }

private:
    static constexpr int capacity = 15;
    int employee_ = 0, slot_ = 0, known_ = 0;
    int categories_[capacity] = {}, records_[capacity] = {};
};

// The budget lookups of a posting through the index, with the answers for the accounts
// charged most often kept at hand: the employer's shares of a category go to the same
// few accounts for every employee.
class BudgetLookups {
public:
    explicit BudgetLookups(const datafiles::BudgetIndex& index) : index_(index) {}
    int find(const datafiles::AccountKey& account, const std::string& school) {
        const datafiles::BudgetKey key = datafiles::budget_key(account, school);
        Entry& e = entries_[datafiles::BudgetKeyHash{}(key) % size];
        if (!e.used || !(e.key == key)) e = {key, index_.find(key), true};
        return e.record;
    }

private:
    struct Entry {
        datafiles::BudgetKey key;
        int record = 0;
        bool used = false;
    };
    static constexpr std::size_t size = 64;
    const datafiles::BudgetIndex& index_;
    Entry entries_[size] = {};
};

// The month slots of the DEDUCT.YTD records while the employees are posted: each
// record's two slots are read once, receive their amounts in the order of the posting,
// and are written back at the end (nothing else reads them in between), which gives the
// same values as a read and a write of the record for every deduction.
class YtdMonths {
public:
    YtdMonths(RecordImage& ytd, int month)
        : ytd_(ytd), employee_month_(YtdRecord::employee_by_month.at(month)),
          employer_month_(YtdRecord::employer_by_month.at(month)), record_(YtdRecord::length),
          slots_(static_cast<std::size_t>(ytd.count()) + 1) {}
    void add(int y, double employee_amount, double employer_amount) {
        const std::size_t i = static_cast<std::size_t>(y);
        if (i >= slots_.size()) slots_.resize(i + 1);
        Slots& s = slots_[i];
        if (!s.read) {
            ytd_.read(y, record_);
            s = {record_.get(employee_month_), record_.get(employer_month_), true};
        }
        s.employee += employee_amount;
        s.employer += employer_amount;
    }
    void write_back() {
        for (std::size_t i = 1; i < slots_.size(); ++i) {
            if (!slots_[i].read) continue;
            const int y = static_cast<int>(i);
            ytd_.read(y, record_);
            record_.set(employee_month_, slots_[i].employee);
            record_.set(employer_month_, slots_[i].employer);
            ytd_.write(y, record_);
        }
    }

private:
    struct Slots {
        double employee = 0, employer = 0;
        bool read = false;
    };
    RecordImage& ytd_;
    datafiles::Real8Field employee_month_, employer_month_;
    Record record_;
    std::vector<Slots> slots_;
};

// What the posting takes from each EMPLOYEE.DED record, read the first time the record
// is reached: the category (its DEDCONT.CAT record read too), the two amounts and the
// budget account of the employer's share, none of which a posting changes. The
// deduction's `year_to_date` receives its amounts in the order of the posting and is
// written back at the end, which gives the same record as a read and a write for every
// deduction.
class DeductionTable {
public:
    struct Entry {
        bool read = false, posted = false;
        int category = 0;
        double employee_amount = 0, employer_amount = 0, year_to_date = 0;
        int employer_budget = 0;
    };

    DeductionTable(RecordImage& image, CategoryNames& categories, BudgetLookups& budget)
        : image_(image), categories_(categories), budget_(budget), record_(DeductionRecord::length),
          entries_(static_cast<std::size_t>(image.count()) + 1) {}

    // Raises what reading the records raises: a bad record number for a deduction or
    // category number below 1.
    Entry& get(int n) {
        if (n >= 1 && static_cast<std::size_t>(n) < entries_.size() && entries_[static_cast<std::size_t>(n)].read)
            return entries_[static_cast<std::size_t>(n)];
        image_.read(n, record_);
        if (static_cast<std::size_t>(n) >= entries_.size()) entries_.resize(static_cast<std::size_t>(n) + 1);
        Entry& e = entries_[static_cast<std::size_t>(n)];
        const int category = record_.get(DeductionRecord::deduction_category);
        categories_.of(category);
        e.category = category;
        e.employee_amount = record_.get(DeductionRecord::employee_amount);
        e.employer_amount = record_.get(DeductionRecord::employer_amount);
        e.year_to_date = record_.get(DeductionRecord::year_to_date);
        e.employer_budget = budget_.find(record_.get(DeductionRecord::employer_account.key()),
                                         record_.get(DeductionRecord::employer_school));
        e.read = true;
        return e;
    }
    void write_back() {
        for (std::size_t i = 1; i < entries_.size(); ++i) {
            if (!entries_[i].posted) continue;
            const int n = static_cast<int>(i);
            image_.read(n, record_);
            record_.set(DeductionRecord::year_to_date, entries_[i].year_to_date);
            image_.write(n, record_);
        }
    }

private:
    RecordImage& image_;
    CategoryNames& categories_;
    BudgetLookups& budget_;
    Record record_;
    std::vector<Entry> entries_;
};

}  // namespace

// Reads are the steps that can fail (a record number below 1 is a bad record number);
// each goes through the trap. Writes to the copies go to records that were just read.
Posting post_month(const Rollup& r, int month) {
    Posting p;
    p.month = month;
    common::guarded(300, [&] {
        p.accounts = RecordImage(r.accounts);
        p.deductions = RecordImage(r.deductions);
        p.ytd = RecordImage(r.ytd);
    });
    const YtdKeys ytd_keys = common::guarded(301, [&] { return YtdKeys(r.ytd); });
    CategoryNames categories = common::guarded(302, [&] { return CategoryNames(r.categories); });
    p.budget_totals.assign(static_cast<std::size_t>(r.budget_count) + 1, 0.0);

    common::clear_screen();
    const int employees = r.employees.count();
    // The count shown is the file length divided by the record length, as it stands.
    const std::string out_of = common::standard_number(
        static_cast<double>(r.employees.byte_size()) / EmployeeRecord::length, common::Precision::single);

    AccountYtd account_ytd;
    BudgetLookups budget_lookups(r.budget_index);
    YtdMonths ytd_months(p.ytd, month);
    DeductionTable deduction_table(p.deductions, categories, budget_lookups);
    Record employee, account(PayAccountRecord::length);
    const auto posted_month = PayAccountRecord::posted_pay.at(month);

    for (int i = 1; i <= employees; ++i) {
        common::guarded(310, [&] { employee = r.employees.read(i); });
        show_progress(i, out_of);
        const auto slots = employee.get(EmployeeRecord::pay_account_slots);
        for (int s = 1; s <= EmployeeRecord::slot_count; ++s) {
            const int account_number = slots[static_cast<std::size_t>(s - 1)];
            if (account_number == 0) continue;
            common::guarded(320, [&] { p.accounts.read(account_number, account); });
            const double pay = account.get(PayAccountRecord::monthly_pay);
            if (pay == 0) continue;  // not paid: neither the account nor its deductions are posted

            const auto deduction_slots = account.get(PayAccountRecord::deduction_slots);
            account_ytd.start(i, s);
            for (int d = 1; d <= PayAccountRecord::slot_count; ++d) {
                const int deduction_number = deduction_slots[static_cast<std::size_t>(d - 1)];
                if (deduction_number == 0) continue;
                DeductionTable::Entry& e = *common::guarded(330, [&] { return &deduction_table.get(deduction_number); });
                e.year_to_date += e.employee_amount;
                e.posted = true;

                if (int y = account_ytd.find(ytd_keys, e.category)) {
                    ytd_months.add(y, e.employee_amount, e.employer_amount);
                } else {
                    show_missing_ytd(i, s, categories.of(e.category));
                }

                p.budget_totals[static_cast<std::size_t>(e.employer_budget)] += e.employer_amount;
            }

            account.set(posted_month, account.get(posted_month) + pay);
            p.accounts.write(account_number, account);
            const int b = budget_lookups.find(account.get(PayAccountRecord::account_number.key()),
                                              account.get(PayAccountRecord::account_school));
            p.budget_totals[static_cast<std::size_t>(b)] += pay;
        }
    }
    common::guarded(370, [&] {
        deduction_table.write_back();
        ytd_months.write_back();
    });
    return p;
}

}  // namespace posting
