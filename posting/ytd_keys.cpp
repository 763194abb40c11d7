#include "posting/ytd_keys.h"

#include <cstring>
#include <string>

#include "datafiles/lookups.h"

namespace posting {

YtdKeys::YtdKeys(const datafiles::RecordFile& ytd) {
    int n = ytd.whole_records();
    keys_.resize(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        std::string key = datafiles::ytd_key_of(ytd.read(i));
        std::memcpy(keys_[static_cast<std::size_t>(i - 1)].data(), key.data(), 7);
    }
}

int YtdKeys::find(int employee, int slot, int category) const {
    const int n = static_cast<int>(keys_.size());
    if (n == 0) return 0;
    const std::string wanted = datafiles::ytd_key(employee, slot, category);
    int low = 0, high = n;
    int probe = (n + 1) / 2;
    for (;;) {
        int c = std::memcmp(keys_[static_cast<std::size_t>(probe - 1)].data(), wanted.data(), 7);
        if (c == 0) return probe;
        if (high - low == 1) return 0;
        if (c < 0)
            low = probe;
        else
            high = probe;
        probe = low + (high - low + 1) / 2;
    }
}

}  // namespace posting
