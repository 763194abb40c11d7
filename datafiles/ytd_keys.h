// The year-to-date lookup for a program that asks it for every deduction (ROLLUP's
// posting, TAX-SUM's reports): the keys of DEDUCT.YTD are built once, and each lookup
// gives the answer of the suite's binary search over them (datafiles::find_ytd_record),
// for every file, also one out of key order.
#pragma once
#include <cstdint>
#include <vector>

#include "datafiles/record_file.h"
#include "datafiles/record_slots.h"

namespace datafiles {

class YtdKeys {
public:
    YtdKeys() = default;
    explicit YtdKeys(const RecordFile& ytd);
    // The record number of (employee, slot, category), or 0 when there is none.
    int find(int employee, int slot, int category) const;

    // A key's seven characters (ytd_key) packed first to last into one number, so that
    // numbers compare as the texts do.
    static std::uint64_t packed_key(int employee, int slot, int category);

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
