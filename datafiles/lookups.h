// The lookups several programs share: the year-to-date record of an employee's
// deduction, the budget record of an account, the account check of manual check entry,
// the name of a fund and the payee of a check line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/account.h"
#include "datafiles/record_file.h"
#include "datafiles/record_slots.h"

namespace datafiles {

// The 7-character key of a DEDUCT.YTD record: the employee number in 3 characters, the
// slot in 2 and the category number in 2, each the number text cut or padded on the left
// to its width. Keys compare as texts.
std::string ytd_key(int employee, int slot, int category);
// The key of a DEDUCT.YTD record as stored.
std::string ytd_key_of(const Record& ytd_record);

// The record number of the DEDUCT.YTD record of (employee, slot, category), or 0 when
// there is none. A binary search over the file in ytd-key order, probing exactly the
// records the suite's search has always probed, so an out-of-order file gives the same
// answers everywhere. `reads`, when given, counts the records read.
int find_ytd_record(const RecordFile& ytd, int employee, int slot, int category, int* reads = nullptr);

// BUDGET's records by budget key and by account, built once when the file is opened.
// Answers are those of a scan from record 1: the first record whose key matches. The
// index holds record numbers only; `posted_expenditure` is read from the file.
class BudgetIndex {
public:
    BudgetIndex() = default;
    explicit BudgetIndex(const RecordFile& budget) { build(budget); }
    // Reads the keys again (after records were added or keys changed).
    void build(const RecordFile& budget);

    // The first record with these account bytes and this school code; 0 when none.
    int find(const BudgetKey& key) const;
    int find(const AccountKey& account, std::string_view school_code) const { return find(budget_key(account, school_code)); }
    // The account check of manual check entry: some record has the same fund, program,
    // function and object, whatever its school.
    bool account_exists(const AccountKey& account) const;
    int records() const { return records_; }

private:
    static std::uint64_t packed(const AccountKey& a) {
        return std::uint64_t{static_cast<std::uint16_t>(a.fund)} | std::uint64_t{static_cast<std::uint16_t>(a.program)} << 16 |
               std::uint64_t{static_cast<std::uint16_t>(a.function)} << 32 |
               std::uint64_t{static_cast<std::uint16_t>(a.object)} << 48;
    }
    static std::uint64_t key_hash(std::uint64_t account, char school) {
        return RecordSlots::hash_of(account + static_cast<unsigned char>(school) * 0x9e3779b97f4a7c15ULL);
    }
    // The key of record n at [n - 1]: its account's four numbers packed, and its school.
    std::vector<std::uint64_t> accounts_;
    std::vector<char> schools_;
    RecordSlots by_key_, by_account_;
    int records_ = 0;
};

// The fund name lookup of the check register: the fund files "FUNDS." + code of the
// schools in the order given, records in file order; the first fund whose number, as
// the last three characters of its number text, equals `fund_code` gives the name.
struct FundNameResult {
    std::string fund_name;           // 20 characters
    std::string current_school_code;  // the code of the last fund file looked at
};
// The answer when no fund file has the fund, "UNKNOWN FUND" padded to 20.
const std::string& unknown_fund_name();
// Looks in the current directory. A fund file that is missing or empty is passed over
// (and is not created).
FundNameResult fund_name_lookup(const std::vector<std::string>& school_codes, std::string_view fund_code);

// The record number of the first DEDCONT.CAT category of a type (0 when none): the
// category whose name stands for the type in the reports.
int first_category_of_type(const RecordFile& categories, int type);

// The payee name of a check line: kind "S" reads `employee_name` (25 characters) of the
// employee, any other kind `category_name` (20 characters) of the deduction category.
// A payee number outside its file gives a placeholder of the same width.
std::string payee_name(std::string_view kind, int payee_number, const RecordFile& employees,
                       const RecordFile& categories);
const std::string& unknown_employee_name();  // "UNKNOWN EMPLOYEE" padded to 25
const std::string& unknown_category_name();  // "UNKNOWN DEDUCTION" padded to 20

}  // namespace datafiles
