/*
 * Copies the keys of all whole records into memory once, then answers lookups without the file, so
 * later changes to it are not seen. The constructor decides whether the hash table can stand in
 * for the binary search.
 */
#include "datafiles/ytd_keys.h"

#include "datafiles/deductions.h"

namespace datafiles {

YtdKeys::YtdKeys(const RecordFile& ytd) {
    const int n = ytd.whole_records();
    keys_.resize(static_cast<std::size_t>(n));
    rising_ = true;
    for (int i = 1; i <= n; ++i) {
        const RecordView r = ytd.view(i);
        const std::uint64_t key =
            packed_key(r.get(YtdRecord::ytd_employee), r.get(YtdRecord::ytd_slot), r.get(YtdRecord::ytd_category));
        keys_[static_cast<std::size_t>(i - 1)] = key;
        // Equal neighbours count as out of order too: among three equal keys the search returns
        // record 2, the table would return record 1.
        if (i > 1 && key <= keys_[static_cast<std::size_t>(i - 2)]) rising_ = false;
    }
    if (rising_) {
        slots_.reset(n);
        for (int i = 1; i <= n; ++i) {
            const std::uint64_t key = keys_[static_cast<std::size_t>(i - 1)];
            slots_.insert_first(RecordSlots::hash_of(key), i, [](int) { return false; });
        }
    }
}

int YtdKeys::search(std::uint64_t wanted) const {
    const int n = static_cast<int>(keys_.size());
    if (n == 0) return 0;
    int low = 0, high = n;
    // The integer part of (n / 2 + 0.5) is (n + 1) / 2 for whole numbers.
    int probe = (n + 1) / 2;
    for (;;) {
        const std::uint64_t key = keys_[static_cast<std::size_t>(probe - 1)];
        if (key == wanted) return probe;
        // One apart, the probe is high itself, so the comparison above must come first.
        if (high - low == 1) return 0;
        if (key < wanted)
            low = probe;
        else
            high = probe;
        probe = low + (high - low + 1) / 2;
    }
}

}  // namespace datafiles
