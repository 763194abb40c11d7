// The hash table of the lookups that find a record by its key (a budget record by its
// account and school, a year-to-date record by its key): open addressing over record
// numbers, the keys themselves kept by the caller in record order. A table of a whole
// file is two bytes a slot, built without an allocation per record.
#pragma once
#include <cstdint>
#include <vector>

#include "datafiles/record_file.h"

namespace datafiles {

class RecordSlots {
public:
    static_assert(RecordFile::max_records <= 0xffff, "record numbers fit in a slot");

    // Room for `records` records, at most half the slots in use; nothing held.
    void reset(int records) {
        std::size_t size = 16;
        while (size < 2 * static_cast<std::size_t>(records)) size *= 2;
        slots_.assign(size, 0);
        mask_ = size - 1;
    }

    // The record held for a key of hash `hash` whose record `same(n)` says has it; 0 when
    // none is held.
    template <class Same>
    int find(std::uint64_t hash, Same same) const {
        if (slots_.empty()) return 0;
        for (std::size_t i = start(hash);; i = (i + 1) & mask_) {
            const int n = slots_[i];
            if (n == 0 || same(n)) return n;
        }
    }

    // Holds record `n` for its key unless a record with that key is held already (so a
    // scan from record 1 leaves the first record of every key).
    template <class Same>
    void insert_first(std::uint64_t hash, int n, Same same) {
        for (std::size_t i = start(hash);; i = (i + 1) & mask_) {
            const int held = slots_[i];
            if (held == 0) {
                slots_[i] = static_cast<std::uint16_t>(n);
                return;
            }
            if (same(held)) return;
        }
    }

    // A 64-bit key mixed so that keys differing in any bit spread over the slots.
    static std::uint64_t hash_of(std::uint64_t key) {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return key;
    }

private:
    std::size_t start(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & mask_; }
    std::vector<std::uint16_t> slots_;  // record numbers; 0 for a free slot
    std::size_t mask_ = 0;
};

}  // namespace datafiles
