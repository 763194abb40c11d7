#include "datafiles/ytd_keys.h"

#include <array>

#include "datafiles/deductions.h"

namespace datafiles {

namespace {

// The last three digits of every number below 1000, zero-padded, packed first to last.
constexpr std::array<std::uint32_t, 1000> last_digits = [] {
    std::array<std::uint32_t, 1000> t{};
    for (std::uint32_t v = 0; v < 1000; ++v) t[v] = ('0' + v / 100) << 16 | ('0' + v / 10 % 10) << 8 | ('0' + v % 10);
    return t;
}();

// The characters of the number text of `value` (a blank or a minus sign, then the
// digits) cut to its last 3 (2) characters or padded on the left with blanks, packed
// first to last: the key part ytd_key makes of it, without making a text.
std::uint32_t part3(int value) {
    const std::uint32_t u = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    const std::uint32_t sign = value < 0 ? '-' : ' ';
    if (u >= 100) return last_digits[u % 1000];                      // digits only
    if (u >= 10) return sign << 16 | (last_digits[u] & 0xffff);    // sign, two digits
    return std::uint32_t{' '} << 16 | sign << 8 | ('0' + u);       // blank, sign, digit
}
std::uint32_t part2(int value) {
    const std::uint32_t u = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    if (u >= 10) return last_digits[u % 100] & 0xffff;
    return (value < 0 ? std::uint32_t{'-'} : std::uint32_t{' '}) << 8 | ('0' + u);
}

}  // namespace

std::uint64_t YtdKeys::packed_key(int employee, int slot, int category) {
    return std::uint64_t{part3(employee)} << 32 | std::uint64_t{part2(slot)} << 16 | part2(category);
}

YtdKeys::YtdKeys(const RecordFile& ytd) {
    const int n = ytd.whole_records();
    keys_.resize(static_cast<std::size_t>(n));
    rising_ = true;
    for (int i = 1; i <= n; ++i) {
        const RecordView r = ytd.view(i);
        const std::uint64_t key =
            packed_key(r.get(YtdRecord::ytd_employee), r.get(YtdRecord::ytd_slot), r.get(YtdRecord::ytd_category));
        keys_[static_cast<std::size_t>(i - 1)] = key;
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

int YtdKeys::find(int employee, int slot, int category) const {
    const std::uint64_t wanted = packed_key(employee, slot, category);
    if (rising_)
        return slots_.find(RecordSlots::hash_of(wanted),
                           [&](int n) { return keys_[static_cast<std::size_t>(n - 1)] == wanted; });
    return search(wanted);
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
        if (high - low == 1) return 0;
        if (key < wanted)
            low = probe;
        else
            high = probe;
        probe = low + (high - low + 1) / 2;
    }
}

}  // namespace datafiles
