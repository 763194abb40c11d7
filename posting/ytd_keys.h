// The year-to-date lookup of a posting, which asks it once for every deduction: the keys
// of DEDUCT.YTD are built once, and each lookup runs the suite's binary search over them,
// probing the same records in the same order as datafiles::find_ytd_record, so that it
// gives the same answer for every file, also one out of key order.
#pragma once
#include <cstdint>
#include <vector>

#include "datafiles/record_file.h"

namespace posting {

class YtdKeys {
public:
    YtdKeys() = default;
    explicit YtdKeys(const datafiles::RecordFile& ytd);
    // The record number of (employee, slot, category), or 0 when there is none.
    int find(int employee, int slot, int category) const;

private:
    // keys_[n - 1]: the key of record n, its seven characters packed first to last into
    // one number, so that numbers compare as the texts do.
    std::vector<std::uint64_t> keys_;
};

}  // namespace posting
