// The year-to-date lookup for a program that asks it for every deduction (ROLLUP's
// posting, TAX-SUM's reports): the keys of DEDUCT.YTD are built once, and each lookup
// gives the answer of the suite's binary search over them (datafiles::find_ytd_record),
// for every file, also one out of key order.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "datafiles/record_file.h"
#include "datafiles/record_slots.h"

namespace datafiles {

namespace ytd_key_parts {

// The last three digits of every number below 1000, zero-padded, packed first to last.
inline constexpr std::array<std::uint32_t, 1000> last_digits = [] {
    std::array<std::uint32_t, 1000> t{};
    for (std::uint32_t v = 0; v < 1000; ++v) t[v] = ('0' + v / 100) << 16 | ('0' + v / 10 % 10) << 8 | ('0' + v % 10);
    return t;
}();

// The characters of the number text of `value` (a blank or a minus sign, then the
// digits) cut to its last 3 (2) characters or padded on the left with blanks, packed
// first to last: the key part ytd_key makes of it, without making a text.
inline std::uint32_t part3(int value) {
    const std::uint32_t u = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    const std::uint32_t sign = value < 0 ? '-' : ' ';
    if (u >= 100) return last_digits[u % 1000];                    // digits only
    if (u >= 10) return sign << 16 | (last_digits[u] & 0xffff);  // sign, two digits
    return std::uint32_t{' '} << 16 | sign << 8 | ('0' + u);     // blank, sign, digit
}
inline std::uint32_t part2(int value) {
    const std::uint32_t u = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    if (u >= 10) return last_digits[u % 100] & 0xffff;
    return (value < 0 ? std::uint32_t{'-'} : std::uint32_t{' '}) << 8 | ('0' + u);
}

}  // namespace ytd_key_parts

// Lookups are inline: ROLLUP and TAX-SUM ask one for every deduction they read.
class YtdKeys {
public:
    YtdKeys() = default;
    explicit YtdKeys(const RecordFile& ytd);
    // The record number of (employee, slot, category), or 0 when there is none.
    int find(int employee, int slot, int category) const {
        const std::uint64_t wanted = packed_key(employee, slot, category);
        if (rising_)
            return slots_.find(RecordSlots::hash_of(wanted),
                               [&](int n) { return keys_[static_cast<std::size_t>(n - 1)] == wanted; });
        return search(wanted);
    }

    // A key's seven characters (ytd_key) packed first to last into one number, so that
    // numbers compare as the texts do.
    static std::uint64_t packed_key(int employee, int slot, int category) {
        using namespace ytd_key_parts;
        return std::uint64_t{part3(employee)} << 32 | std::uint64_t{part2(slot)} << 16 | part2(category);
    }

private:
    // The binary search of the suite over the keys, probing the records it probes in the file.
    int search(std::uint64_t wanted) const;
    std::vector<std::uint64_t> keys_;  // keys_[n - 1]: the key of record n
    // When every key is greater than the one before (a file in key order, as the sorter
    // leaves it), the search finds a key exactly when the file holds it, at the only
    // record that has it: a hash table of the keys gives the same answers.
    bool rising_ = false;
    RecordSlots slots_;
};

}  // namespace datafiles
