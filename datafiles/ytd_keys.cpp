#include "datafiles/ytd_keys.h"

#include <string>

#include "datafiles/deductions.h"
#include "datafiles/lookups.h"

namespace datafiles {

namespace {

constexpr int values = 65536;  // every 2-byte integer

std::uint32_t packed(const std::string& text, std::size_t from, std::size_t count) {
    std::uint32_t v = 0;
    for (std::size_t i = from; i < from + count; ++i) v = (v << 8) | static_cast<unsigned char>(text[i]);
    return v;
}

// The part of `value` (0 until made: a part is never all zero bytes).
std::uint32_t& part(std::vector<std::uint32_t>& parts, int value) {
    if (parts.empty()) parts.assign(values, 0);
    return parts[static_cast<std::size_t>(static_cast<std::uint16_t>(value))];
}

}  // namespace

std::uint64_t YtdKeys::packed_key(int employee, int slot, int category) const {
    std::uint32_t& e = part(employee_parts_, employee);
    if (e == 0) e = packed(datafiles::ytd_key(employee, 0, 0), 0, 3);
    std::uint32_t& s = part(slot_parts_, slot);
    if (s == 0) s = packed(datafiles::ytd_key(0, slot, 0), 3, 2);
    std::uint32_t& c = part(category_parts_, category);
    if (c == 0) c = packed(datafiles::ytd_key(0, 0, category), 5, 2);
    return (std::uint64_t{e} << 32) | (std::uint64_t{s} << 16) | c;
}

YtdKeys::YtdKeys(const datafiles::RecordFile& ytd) {
    using datafiles::YtdRecord;
    int n = ytd.whole_records();
    keys_.resize(static_cast<std::size_t>(n));
    datafiles::Record r(ytd.record_length());
    for (int i = 1; i <= n; ++i) {
        ytd.read_into(i, r);
        keys_[static_cast<std::size_t>(i - 1)] =
            packed_key(r.get(YtdRecord::ytd_employee), r.get(YtdRecord::ytd_slot), r.get(YtdRecord::ytd_category));
    }
}

int YtdKeys::find(int employee, int slot, int category) const {
    const int n = static_cast<int>(keys_.size());
    if (n == 0) return 0;
    const std::uint64_t wanted = packed_key(employee, slot, category);
    int low = 0, high = n;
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
