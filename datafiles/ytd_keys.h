// The year-to-date lookup for a program that asks it for every deduction (ROLLUP's
// posting, TAX-SUM's reports): the keys of DEDUCT.YTD are built once, and each lookup runs the suite's binary search over them,
// probing the same records in the same order as datafiles::find_ytd_record, so that it
// gives the same answer for every file, also one out of key order.
#pragma once
#include <cstdint>
#include <vector>

#include "datafiles/record_file.h"

namespace datafiles {

class YtdKeys {
public:
    YtdKeys() = default;
    explicit YtdKeys(const RecordFile& ytd);
    // The record number of (employee, slot, category), or 0 when there is none.
    int find(int employee, int slot, int category) const;

private:
    // A key's seven characters packed first to last into one number, so that numbers
    // compare as the texts do.
    std::uint64_t packed_key(int employee, int slot, int category) const;
    std::vector<std::uint64_t> keys_;  // keys_[n - 1]: the key of record n
    // The key is its three parts side by side (employee 3 characters, slot 2, category
    // 2), each made from its own number: the part of each number is made once.
    mutable std::vector<std::uint32_t> employee_parts_, slot_parts_, category_parts_;
};

}  // namespace datafiles
