#include "checkbook/register_tables.h"

#include <algorithm>

namespace checkbook {

std::size_t TotalsTable::add(const std::string& key, double amount) {
    auto [it, fresh] = index_.try_emplace(key, entries_.size());
    if (fresh)
        entries_.push_back({key, amount});
    else
        entries_[it->second].sum += amount;
    return it->second;
}

void TotalsTable::order() {
    // std::string compares through char_traits<char>, which orders by unsigned
    // character code: the character 255 of the salary category sorts last.
    std::sort(entries_.begin(), entries_.end(),
              [](const TotalsEntry& a, const TotalsEntry& b) { return a.key < b.key; });
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].key, i);
}

std::string fund_code(std::string_view account_text) { return std::string(account_text.substr(0, 3)); }

std::string fund_group(std::string_view fund_code) { return std::string(fund_code.substr(0, 1)); }

}  // namespace checkbook
