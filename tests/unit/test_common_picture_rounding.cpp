// A picture rounds the exact binary value half away from zero. The formatter does it
// in integers for the values reports are made of; here it is held against the rounding
// read off the exact decimal expansion that printf writes, over random amounts, random
// bit patterns and the exact halves where rounding decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/picture.h"

namespace {

// What a picture of `int_positions` "#" and `decimals` places must show for `value`,
// from the exact expansion (the field is wide enough for every value tried here).
std::string expected(double value, int int_positions, int decimals, bool commas = false) {
    int exp2 = 0;
    std::frexp(value, &exp2);
    const int places = std::max(decimals + 1, 53 - exp2);  // every digit of the expansion
    std::vector<char> buf(static_cast<std::size_t>(places) + 400);
    std::snprintf(buf.data(), buf.size(), "%.*f", places, std::fabs(value));
    std::string s = buf.data();
    auto dot = s.find('.');
    std::string digits = s.substr(0, dot) + s.substr(dot + 1, static_cast<std::size_t>(decimals));
    if (s[dot + 1 + static_cast<std::size_t>(decimals)] >= '5') {
        int k = static_cast<int>(digits.size()) - 1;
        while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9') digits[static_cast<std::size_t>(k--)] = '0';
        if (k < 0) digits.insert(digits.begin(), '1');
        else ++digits[static_cast<std::size_t>(k)];
    }
    std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    std::string dec = digits.substr(whole.size());
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    bool zero = whole.empty() && dec.find_first_not_of('0') == std::string::npos;
    if (whole.empty()) whole = "0";
    if (commas)
        for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ",");
    std::string text = (value < 0 && !zero ? "-" : "") + whole;
    std::string out = std::string(static_cast<std::size_t>(int_positions) - text.size(), ' ') + text;
    if (decimals > 0) out += "." + dec;
    return out;
}

std::string picture(int int_positions, int decimals) {
    std::string p(static_cast<std::size_t>(int_positions), '#');
    if (decimals > 0) p += "." + std::string(static_cast<std::size_t>(decimals), '#');
    return p;
}

TEST(PictureRounding, AgreesWithTheExactExpansion) {
    std::mt19937_64 gen(1991);
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 1.005, 2.675, 1e15 + 0.5,
                                  4503599627370495.5, 9007199254740991.0, 1e-300, 5e-324, 0.045, 0.055};
    std::uniform_int_distribution<std::int64_t> cents(-100000000000, 100000000000);
    for (int i = 0; i < 10000; ++i) values.push_back(static_cast<double>(cents(gen)) / 100.0);
    for (int i = 0; i < 10000; ++i) values.push_back(static_cast<double>(cents(gen)) / 1000.0 + 0.0005);
    // Exact halves at one to four places: k / 2^n for small n.
    for (int i = 0; i < 10000; ++i) values.push_back(static_cast<double>(cents(gen) % 1000000) / 16.0);
    // Any finite double of a magnitude that fits the field.
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int n = 0; n < 10000;) {
        std::uint64_t b = bits(gen);
        double v;
        std::memcpy(&v, &b, sizeof v);
        if (!std::isfinite(v) || std::fabs(v) >= 1e17) continue;
        values.push_back(v);
        ++n;
    }
    for (int decimals : {0, 1, 2, 3, 4, 6}) {
        const std::string pic = picture(22, decimals);
        for (double v : values) {
            ASSERT_EQ(common::format_picture(pic, v), expected(v, 22, decimals))
                << "value " << v << " (" << std::hexfloat << v << std::defaultfloat << "), " << decimals << " places";
        }
    }
    // With thousands marks, and a field too narrow for the larger values ("%" first).
    const std::string grouped = "##,###,###,###,###,###.##";
    for (double v : values) {
        if (std::fabs(v) >= 1e15) continue;
        ASSERT_EQ(common::format_picture(grouped, v), expected(v, 22, 2, true)) << "value " << v;
    }
    // "#,###.##" has five positions left of the point, the comma among them.
    const std::vector<std::pair<double, std::string>> narrow = {
        {1234.5, "1,234.50"}, {-1234.5, "%-1,234.50"}, {99999.995, "%99,999.99"},  // ...995 lies below the half
        {-0.004, "    0.00"}, {123456.0, "%123,456.00"}, {999.995, "1,000.00"}};
    for (const auto& [v, want] : narrow) EXPECT_EQ(common::format_picture("#,###.##", v), want) << "value " << v;
}

}  // namespace
