/*
 * Finds records and names by key in the data files, each in the way that suits its file: a binary
 * search for year-to-date records, a hash index held in memory for budget records, and plain scans
 * for funds and categories. The searches for a record number return 0 when nothing matches, which
 * no record can have, as records count from 1. The name lookups return a blank-padded placeholder
 * instead, so report columns keep their width.
 */
#include "datafiles/lookups.h"

#include <algorithm>

#include "datafiles/budget.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/school.h"
#include "platform/files.h"

namespace datafiles {

namespace {

std::string padded(std::string text, std::size_t width) {
    // resize also cuts, so a text longer than the width would lose its end.
    text.resize(width, ' ');
    return text;
}

// The number text of `value` cut to its last `width` characters, or padded on the left
// with blanks, appended to `out` without any text between: TAX-SUM and ROLLUP build a
// key for every deduction they look up.
void append_key_part(std::string& out, int value, std::size_t width) {
    char buf[16];
    std::size_t n = 0;
    long v = value < 0 ? -static_cast<long>(value) : value;
    // Digits are collected last one first. Testing at the end of the loop gives the value 0 its
    // one digit.
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    // The sign place is a blank for zero and above, and counts as a character of the number text.
    // For width 3, 12 gives " 12", 123 loses the blank and gives "123", and 1234 gives "234".
    buf[n++] = value < 0 ? '-' : ' ';
    if (n < width) out.append(width - n, ' ');
    for (std::size_t i = std::min(n, width); i > 0; --i) out += buf[i - 1];
}

}  // namespace

// Example: employee 12, slot 1, category 3 give " 12 1 3". A blank sorts before the digits, so for
// numbers from 0 that fit their widths the text order is the numeric order.
std::string ytd_key(int employee, int slot, int category) {
    std::string key;
    key.reserve(7);
    append_key_part(key, employee, 3);
    append_key_part(key, slot, 2);
    append_key_part(key, category, 2);
    return key;
}

std::string ytd_key_of(const Record& r) {
    return ytd_key(r.get(YtdRecord::ytd_employee), r.get(YtdRecord::ytd_slot), r.get(YtdRecord::ytd_category));
}

int find_ytd_record(const RecordFile& ytd, int employee, int slot, int category, int* reads) {
    if (reads) *reads = 0;
    int n = ytd.whole_records();
    if (n == 0) return 0;
    const std::string wanted = ytd_key(employee, slot, category);
    // Record `low` is known to have a smaller key (0 stands for before the first record); `high`
    // is the last record or one whose key is not smaller. The probe lies above low and at most at
    // high.
    int low = 0, high = n;
    // The integer part of (n / 2 + 0.5) is (n + 1) / 2 for whole numbers.
    int probe = (n + 1) / 2;
    for (;;) {
        std::string key = ytd_key_of(ytd.read(probe));
        if (reads) ++*reads;
        if (key == wanted) return probe;
        // With a gap of 1 the probe was `high` itself, so nothing is left to try. With 5 records
        // and a key above them all, the probes are 3, 4, 5. A key between 3 and 4 probes 3, 4 and
        // 4 again, and `reads` counts both.
        if (high - low == 1) return 0;
        if (key < wanted)
            low = probe;
        else
            high = probe;
        probe = low + (high - low + 1) / 2;
    }
}

void BudgetIndex::build(const RecordFile& budget) {
    // The scan of the suite reads records while the record number does not exceed the
    // file length / 25: whole records only.
    records_ = budget.whole_records();
    accounts_.resize(static_cast<std::size_t>(records_));
    schools_.resize(static_cast<std::size_t>(records_));
    by_key_.reset(records_);
    by_account_.reset(records_);
    // Keys are stored before the record number is inserted, because the comparisons below look
    // them up by number. Going upwards from record 1 lets the first of several equal keys be the
    // one that is kept.
    for (int n = 1; n <= records_; ++n) {
        const RecordView r = budget.view(n);
        const std::uint64_t account = packed(r.get(BudgetRecord::budget_account));
        // Only the first character of the school field takes part in the key.
        const char school = r.get_view(BudgetRecord::budget_school).front();
        accounts_[static_cast<std::size_t>(n - 1)] = account;
        schools_[static_cast<std::size_t>(n - 1)] = school;
        by_key_.insert_first(key_hash(account, school), n, [&](int m) {
            return accounts_[static_cast<std::size_t>(m - 1)] == account && schools_[static_cast<std::size_t>(m - 1)] == school;
        });
        by_account_.insert_first(RecordSlots::hash_of(account), n,
                                 [&](int m) { return accounts_[static_cast<std::size_t>(m - 1)] == account; });
    }
}

int BudgetIndex::find(const BudgetKey& key) const {
    const std::uint64_t account = packed(key.account);
    // Different keys may share a hash, so the stored account and school of a candidate are
    // compared in full.
    return by_key_.find(key_hash(account, key.school), [&](int m) {
        return accounts_[static_cast<std::size_t>(m - 1)] == account && schools_[static_cast<std::size_t>(m - 1)] == key.school;
    });
}

bool BudgetIndex::account_exists(const AccountKey& account) const {
    const std::uint64_t a = packed(account);
    return by_account_.find(RecordSlots::hash_of(a), [&](int m) { return accounts_[static_cast<std::size_t>(m - 1)] == a; }) != 0;
}

const std::string& unknown_fund_name() {
    static const std::string name = padded("UNKNOWN FUND", 20);
    return name;
}

FundNameResult fund_name_lookup(const std::vector<std::string>& school_codes, std::string_view fund_code) {
    FundNameResult result{unknown_fund_name(), {}};
    for (const std::string& code : school_codes) {
        // Set before the file is read, so it names the last file tried even if that file had
        // nothing. With no schools at all it stays empty.
        result.current_school_code = code;
        // Read as a whole: a lookup must not create a missing fund file.
        std::string bytes = platform::read_whole_file(fund_file_name(code));
        // Whole division leaves out a part record at the end.
        std::size_t count = bytes.size() / FundRecord::length;
        for (std::size_t i = 0; i < count; ++i) {
            Record r(bytes.substr(i * FundRecord::length, FundRecord::length));
            // A comparison of texts, not of numbers: `fund_code` must have the same characters,
            // any padding included.
            if (last_chars(number_text(r.get(FundRecord::fund_number)), 3) == fund_code) {
                result.fund_name = r.get(FundRecord::fund_name);
                return result;
            }
        }
    }
    return result;
}

int first_category_of_type(const RecordFile& categories, int type) {
    for (int n = 1, count = categories.whole_records(); n <= count; ++n)
        if (categories.read(n).get(CategoryRecord::category_type) == type) return n;
    return 0;
}

const std::string& unknown_employee_name() {
    static const std::string name = padded("UNKNOWN EMPLOYEE", 25);
    return name;
}

const std::string& unknown_category_name() {
    static const std::string name = padded("UNKNOWN DEDUCTION", 20);
    return name;
}

std::string payee_name(std::string_view kind, int payee_number, const RecordFile& employees,
                       const RecordFile& categories) {
    if (kind == "S") {
        // Reading a number below 1 would raise an error and one past the end would give zero
        // bytes, so both are answered here. A part record at the end counts as outside.
        if (payee_number < 1 || payee_number > employees.whole_records()) return unknown_employee_name();
        return employees.read(payee_number).get(EmployeeRecord::employee_name);
    }
    if (payee_number < 1 || payee_number > categories.whole_records()) return unknown_category_name();
    return categories.read(payee_number).get(CategoryRecord::category_name);
}

}  // namespace datafiles
