// The ytd key, written part by part, against its definition: the employee's, the slot's
// and the category's number texts (a blank or a minus sign, then the digits), each cut
// to its last 3, 2 and 2 characters or padded on the left with blanks to that width.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/account.h"
#include "datafiles/lookups.h"
#include "datafiles/ytd_keys.h"

namespace {

std::string part(int value, std::size_t width) {
    std::string t = datafiles::number_text(value);
    if (t.size() >= width) return datafiles::last_chars(t, width);
    return std::string(width - t.size(), ' ') + t;
}

TEST(YtdKey, EveryPartValueAgreesWithItsDefinition) {
    for (int v = -32768; v <= 32767; ++v) {
        const int slot = v % 211, category = (v / 7) % 1013;
        ASSERT_EQ(datafiles::ytd_key(v, slot, category), part(v, 3) + part(slot, 2) + part(category, 2)) << v;
    }
    EXPECT_EQ(datafiles::ytd_key(5, 1, 3), "  5 1 3");
    EXPECT_EQ(datafiles::ytd_key(1005, 12, 103), "0051203");  // " 1005", " 12", " 103" cut
}

// The packed key of the year-to-date table is the key text, character by character.
std::uint64_t packed(const std::string& key) {
    std::uint64_t v = 0;
    for (char c : key) v = v << 8 | static_cast<unsigned char>(c);
    return v;
}

TEST(YtdKey, ThePackedKeyIsTheKeyTextForEveryValue) {
    std::vector<int> values;
    for (int v = -32768; v <= 32767; ++v) values.push_back(v);
    for (int v : {-2147483647 - 1, -1000000, -65536, -32769, 32768, 65535, 65536, 99999, 2147483647}) values.push_back(v);
    for (int v : values) {
        const int other = v % 13;
        ASSERT_EQ(datafiles::YtdKeys::packed_key(v, other, other), packed(datafiles::ytd_key(v, other, other))) << v;
        ASSERT_EQ(datafiles::YtdKeys::packed_key(other, v, other), packed(datafiles::ytd_key(other, v, other))) << v;
        ASSERT_EQ(datafiles::YtdKeys::packed_key(other, other, v), packed(datafiles::ytd_key(other, other, v))) << v;
    }
}

}  // namespace
