/*
 * Checks the record files of one data directory against each other and returns a line of text for
 * each problem. A Checker first loads the five files that refer to one another, then makes its
 * passes over them, and all passes add to one list of problems. The employee pass follows record
 * numbers from employee to pay account to deduction to category, then looks for the matching
 * year-to-date record. The other passes look at the order of the year-to-date keys, the status of
 * check lines and the users' access codes and passwords.
 */
#include "tools/data_check.h"

#include <map>
#include <optional>

#include "datafiles/checks.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/lookups.h"
#include "datafiles/users.h"
#include "platform/files.h"

namespace datatool {

using namespace datafiles;

namespace {

// A file of `dir` read whole, as records; nothing when the file does not exist.
struct Loaded {
    std::string name;
    std::vector<Record> records;
    std::size_t partial = 0;  // bytes of an incomplete last record
    int count() const { return static_cast<int>(records.size()); }
    // Record numbers start at 1, as in the links between the files. The caller must have checked
    // that n lies between 1 and count().
    const Record& at(int n) const { return records[static_cast<std::size_t>(n - 1)]; }
};

// Cuts the file into records of `length` bytes, which must not be 0. With length 50, a file of 105
// bytes gives two records and a partial of 5.
std::optional<Loaded> load(const std::string& dir, std::string_view name, int length) {
    std::string path = dir + "/" + std::string(name);
    if (!platform::file_exists(path)) return std::nullopt;
    std::string bytes = platform::read_whole_file(path);
    Loaded l{std::string(name), {}, bytes.size() % static_cast<std::size_t>(length)};
    for (std::size_t at = 0; at + static_cast<std::size_t>(length) <= bytes.size(); at += static_cast<std::size_t>(length))
        l.records.emplace_back(bytes.substr(at, static_cast<std::size_t>(length)));
    return l;
}

// Meant for one run: the problems gather in a member that is not cleared, so a second run would
// list them twice.
class Checker {
public:
    explicit Checker(std::string dir) : dir_(std::move(dir)) {}

    std::vector<std::string> run() {
        // The loading comes first because the passes below work on these members. An incomplete
        // last record is reported here, so such lines stand before those of the passes.
        employees_ = load_kind(EmployeeRecord::file_name, EmployeeRecord::length);
        accounts_ = load_kind(PayAccountRecord::file_name, PayAccountRecord::length);
        deductions_ = load_kind(DeductionRecord::file_name, DeductionRecord::length);
        categories_ = load_kind(CategoryRecord::file_name, CategoryRecord::length);
        ytd_ = load_kind(YtdRecord::file_name, YtdRecord::length);
        check_employee_links();
        check_ytd_order();
        check_check_lines();
        check_users();
        return problems_;
    }

private:
    // A file that does not exist is not a problem in itself and gives an empty result. One with an
    // incomplete end is reported, and its whole records are still checked.
    std::optional<Loaded> load_kind(std::string_view name, int length) {
        auto l = load(dir_, name, length);
        if (l && l->partial)
            report(std::string(name), "ends with " + std::to_string(l->partial) + " bytes of an incomplete record");
        return l;
    }

    void report(const std::string& where, const std::string& what) { problems_.push_back(where + ": " + what); }
    static std::string rec(const std::string& file, int n) { return file + " record " + std::to_string(n); }

    // A missing file counts as 0 records. Every link into it then fails the range check, so the
    // passes never reach into an empty optional.
    static int count_of(const std::optional<Loaded>& f) { return f ? f->count() : 0; }
    static std::string name_of(std::string_view file) { return std::string(file); }

    // Employees' pay-account slots, the deduction slots of the accounts they reach, the
    // categories of those deductions and their year-to-date records.
    void check_employee_links() {
        if (!employees_) return;
        // The search for a year-to-date record works on an open record file and not on the loaded
        // copy, so the file is opened a second time. When it does not exist this stays unopened,
        // and check_deduction does not search.
        RecordFile ytd;
        if (ytd_) ytd.open(dir_ + "/" + std::string(YtdRecord::file_name), YtdRecord::length);
        for (int e = 1; e <= employees_->count(); ++e) {
            const Record& emp = employees_->at(e);
            for (int s = 1; s <= EmployeeRecord::slot_count; ++s) {
                int a = emp.get(EmployeeRecord::pay_account_slots.at(s));
                // Zero marks an unused slot; the slots after it are still looked at.
                if (a == 0) continue;
                // With 12 pay accounts, slot values 1 to 12 are followed, while 13 or -1 is
                // reported and skipped. This must come before accounts_->at(a), which relies on
                // the range.
                if (a < 0 || a > count_of(accounts_)) {
                    report(rec(name_of(EmployeeRecord::file_name), e),
                           "pay account slot " + std::to_string(s) + " holds " + std::to_string(a) + ", past the end of " +
                               name_of(PayAccountRecord::file_name) + " (" + std::to_string(count_of(accounts_)) + " records)");
                    continue;
                }
                const Record& act = accounts_->at(a);
                for (int d = 1; d <= PayAccountRecord::slot_count; ++d) {
                    int n = act.get(PayAccountRecord::deduction_slots.at(d));
                    if (n == 0) continue;
                    if (n < 0 || n > count_of(deductions_)) {
                        report(rec(name_of(PayAccountRecord::file_name), a),
                               "deduction slot " + std::to_string(d) + " holds " + std::to_string(n) + ", past the end of " +
                                   name_of(DeductionRecord::file_name) + " (" + std::to_string(count_of(deductions_)) +
                                   " records)");
                        continue;
                    }
                    // A deduction is checked anew for each employee and slot that leads to it,
                    // because the year-to-date record depends on both. A bad category can
                    // therefore be reported more than once for the same deduction.
                    check_deduction(e, s, n, ytd);
                }
            }
        }
    }

    // The caller has already checked that n is a record of the deduction file.
    void check_deduction(int employee, int slot, int n, const RecordFile& ytd) {
        int category = deductions_->at(n).get(DeductionRecord::deduction_category);
        if (category < 1 || category > count_of(categories_)) {
            report(rec(name_of(DeductionRecord::file_name), n),
                   "deduction category " + std::to_string(category) + " is not in " + name_of(CategoryRecord::file_name) +
                       " (" + std::to_string(count_of(categories_)) + " categories)");
            // With no valid category there is no sensible year-to-date record to look for, so one
            // fault does not give two lines.
            return;
        }
        // The search the posting does: a record it cannot find is missing for it.
        if (!ytd_ || find_ytd_record(ytd, employee, slot, category) == 0)
            report(rec(name_of(DeductionRecord::file_name), n),
                   "no " + name_of(YtdRecord::file_name) + " record for employee " + std::to_string(employee) +
                       ", pay account slot " + std::to_string(slot) + ", category " + std::to_string(category));
    }

    // Compares each key only with the one just before it. For the keys A, C, B, D only B is
    // reported, as out of order after C; two equal keys count as duplicates only when they stand
    // next to each other.
    void check_ytd_order() {
        if (!ytd_) return;
        for (int n = 2; n <= ytd_->count(); ++n) {
            std::string before = ytd_key_of(ytd_->at(n - 1)), key = ytd_key_of(ytd_->at(n));
            if (key == before)
                report(rec(name_of(YtdRecord::file_name), n), "duplicate key \"" + key + "\" (as record " + std::to_string(n - 1) + ")");
            else if (key < before)
                report(rec(name_of(YtdRecord::file_name), n),
                       "key \"" + key + "\" out of order (after \"" + before + "\" of record " + std::to_string(n - 1) + ")");
        }
    }

    void check_check_lines() {
        // The status field is a parameter because the month files and the outstanding file have
        // different record layouts. A file that does not exist is passed over.
        auto check_status_of = [&](const std::optional<Loaded>& f, TextField status) {
            if (!f) return;
            for (int n = 1; n <= f->count(); ++n) {
                std::string s = f->at(n).get(status);
                if (!check_status::known(s)) report(rec(f->name, n), "unknown check status \"" + s + "\"");
            }
        };
        for (std::string_view month : month_check_file_names)
            check_status_of(load_kind(month, CheckLine::length), CheckLine::check_status);
        check_status_of(load_kind(OutstandingLine::file_name, OutstandingLine::length), OutstandingLine::check_status);
    }

    void check_users() {
        auto users = load_kind(UserRecord::file_name, UserRecord::length);
        if (!users) return;
        // Stays empty when the key cannot be built. That is reported once, and the access codes of
        // all users are still checked while the passwords are skipped.
        std::optional<ScrambleKey> key;
        try {
            key = scramble_key(signon_texts(dir_ + "/"));
        } catch (const platform::SuiteError& e) {
            report(std::string(signon_file_name), std::string("cannot build the password key: ") + e.what());
        }
        // Maps each decoded password to the first record that has it. As emplace keeps the earlier
        // entry, records 2, 5 and 9 with one password give two lines, both naming record 2. The
        // messages give record numbers and never the password.
        std::map<std::string, int> passwords;
        for (int n = 1; n <= users->count(); ++n) {
            const Record& u = users->at(n);
            for (int k = 1; k <= UserRecord::area_count; ++k) {
                int code = u.get(UserRecord::access_codes.at(k));
                if (!access_code_valid(code))
                    report(rec(users->name, n), "access code " + std::to_string(k) + " is " + std::to_string(code) +
                                                    " (each digit must be 0 to 7)");
            }
            if (!key) continue;
            // The failure is caught for each record, so one password that does not decode does not
            // stop the check of the users after it.
            try {
                std::string password = decode_password(u.get(UserRecord::password), *key);
                auto [it, fresh] = passwords.emplace(password, n);
                if (!fresh)
                    report(rec(users->name, n), "same password as record " + std::to_string(it->second) +
                                                    " (sign-on finds the first only)");
            } catch (const platform::SuiteError&) {
                report(rec(users->name, n), "the stored password does not decode with the sign-on texts");
            }
        }
    }

    std::string dir_;
    std::vector<std::string> problems_;
    // Empty means that the file does not exist; a file without records is present with a count of
    // 0.
    std::optional<Loaded> employees_, accounts_, deductions_, categories_, ytd_;
};

}  // namespace

// Makes a new Checker for each call, so no problems carry over. The directory is given without a
// slash at its end, since one is added before each file name. An empty result means that no check
// found a problem, not that all the files are there.
std::vector<std::string> check_directory(const std::string& dir) { return Checker(dir).run(); }

}  // namespace datatool
