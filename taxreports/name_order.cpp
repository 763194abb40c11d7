#include "taxreports/name_order.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace taxreports {

namespace {
// Names compare byte by byte by character code, as unsigned bytes.
int compare_names(const std::string& a, const std::string& b) {
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}
}  // namespace

void insertion_sort_by_name(std::vector<EmployeeEntry>& list) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (compare_names(list[i - 1].employee_name, list[i].employee_name) <= 0) continue;
        std::size_t j = i;
        while (j > 0 && compare_names(list[j - 1].employee_name, list[j].employee_name) >= 0) {
            std::swap(list[j - 1], list[j]);
            --j;
        }
    }
}

void sort_by_name(std::vector<EmployeeEntry>& list) {
    // When an entry's turn comes, the entries before it are those of the earlier
    // records, already in order; it moves only when the greatest of them is greater
    // than its own name, and then it passes all equal names. So within one name the
    // entries read while no greater name had been seen stay in record order at the
    // back, and every later one is put in front of all of them (latest first).
    struct Key {
        const std::string* name;
        bool in_front;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(list.size());
    const std::string* greatest = nullptr;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& name = list[i].employee_name;
        bool in_front = greatest && compare_names(*greatest, name) > 0;
        keys.push_back({&name, in_front, i});
        if (!greatest || compare_names(name, *greatest) > 0) greatest = &name;
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        int c = compare_names(*a.name, *b.name);
        if (c != 0) return c < 0;
        if (a.in_front != b.in_front) return a.in_front;
        return a.in_front ? a.index > b.index : a.index < b.index;
    });
    std::vector<EmployeeEntry> sorted;
    sorted.reserve(list.size());
    for (const Key& k : keys) sorted.push_back(std::move(list[k.index]));
    list = std::move(sorted);
}

}  // namespace taxreports
