/*
 * Packs the key of each whole record into a number once, then answers lookups by binary search
 * over those numbers.
 */
#include "posting/ytd_keys.h"

#include <string>

#include "datafiles/lookups.h"

namespace posting {

namespace {
std::uint64_t packed(const std::string& key) {
    std::uint64_t v = 0;
    // Without the cast a byte of 128 or more could be sign-extended over the characters before it.
    for (char ch : key) v = (v << 8) | static_cast<unsigned char>(ch);
    return v;
}
}  // namespace

YtdKeys::YtdKeys(const datafiles::RecordFile& ytd) {
    int n = ytd.whole_records();
    keys_.resize(static_cast<std::size_t>(n));
    datafiles::Record r(ytd.record_length());
    for (int i = 1; i <= n; ++i) {
        ytd.read_into(i, r);
        keys_[static_cast<std::size_t>(i - 1)] = packed(datafiles::ytd_key_of(r));
    }
}

int YtdKeys::find(int employee, int slot, int category) const {
    const int n = static_cast<int>(keys_.size());
    if (n == 0) return 0;
    const std::uint64_t wanted = packed(datafiles::ytd_key(employee, slot, category));
    int low = 0, high = n;
    int probe = (n + 1) / 2;
    for (;;) {
        const std::uint64_t key = keys_[static_cast<std::size_t>(probe - 1)];
        if (key == wanted) return probe;
        // Records low + 1 to high are still open, so at a gap of 1 the probe was the last. With 5
        // records, a key above them all probes 3, 4, 5.
        if (high - low == 1) return 0;
        if (key < wanted)
            low = probe;
        else
            high = probe;
        probe = low + (high - low + 1) / 2;
    }
}

}  // namespace posting
