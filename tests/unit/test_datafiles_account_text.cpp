// The account text of the check files, written part by part into one text, against its
// definition: each part's number text (a blank or a minus sign, then the digits) cut to
// its last 3, 3, 4 and 3 characters, joined by "-" — for every value a part can hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "datafiles/account.h"

namespace {

using datafiles::last_chars;
using datafiles::number_text;

TEST(CheckAccountText, EveryPartValueAgreesWithItsDefinition) {
    for (int v = -32768; v <= 32767; ++v) {
        const auto x = static_cast<std::int16_t>(v);
        datafiles::AccountNumber a;
        a.fund = x;
        a.program = static_cast<std::int16_t>(-x / 2);
        a.function = static_cast<std::int16_t>(x / 3);
        a.object = static_cast<std::int16_t>(x ^ 0x5a5a);
        a.operating_unit = "012";
        a.project_reporter = "34";
        const std::string want = last_chars(number_text(a.fund), 3) + "-" + last_chars(number_text(a.program), 3) + "-" +
                                 last_chars(number_text(a.function), 4) + "-" + last_chars(number_text(a.object), 3);
        ASSERT_EQ(datafiles::check_account_text(a, "N", "N"), want) << v;
        ASSERT_EQ(datafiles::check_account_text(a, "Y", "Y"), want + "-012-34") << v;
    }
}

}  // namespace
