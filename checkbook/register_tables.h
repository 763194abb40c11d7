// The two tables the payroll check register fills while it reads a month: amounts per
// account text and per expense category, in order of first appearance, and the helpers
// that build their keys.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace checkbook {

struct TotalsEntry {
    std::string key;
    double sum = 0;
};

// A find-or-append table. Districts used to be limited to 500 accounts and 500
// categories a month; this one grows as far as the month needs, so no line is lost.
// The index only speeds up the search: the entries and the order in which each one
// receives its amounts are exactly those of a search from the first entry on.
class TotalsTable {
public:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    // Adds to the entry of `key` (appended when new); returns that entry's number.
    std::size_t add(const std::string& key, double amount);
    // Adds to an entry `add` returned (before `order`): a caller that knows the entry of
    // its key saves the search.
    void add_to(std::size_t entry, double amount) { entries_[entry].sum += amount; }
    const std::vector<TotalsEntry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    // Ascending order of the keys, character by character by character code. The
    // keys are distinct, so any correct sort gives the order of the exchange passes.
    void order();

private:
    std::vector<TotalsEntry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

// The salary category: the character of code 255 makes it sort after every name.
inline const std::string salary_category = std::string(1, '\xff') + "PAY CHECKS";
constexpr char salary_category_mark = '\xff';

// The fund code of an account text (its first three characters) and its fund group
// (the first character of the fund code).
std::string fund_code(std::string_view account_text);
std::string fund_group(std::string_view fund_code);

}  // namespace checkbook
