// The fast writers behind append_picture (a compiled picture, 64-bit and 128-bit
// integer rounding, the text written from its right end into the line) must give the
// same bytes as the exact decimal expansion for every value. Held here against
// format_picture_exact over every picture the reports use and pictures built at random,
// with values of every kind: cent amounts, exact halves, the edges of each writer's
// range (products near 2^64, values near 2^52 and 2^60), random bit patterns,
// subnormals, negative zero, infinities and not-a-number.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/picture.h"

namespace {

// The pictures of the reports and screens, literal text around their fields included.
const std::vector<std::string> report_pictures = {
    "#", "##", "###", "####", "#####", "######", "#######  ", "########", "######### ", "##########",
    "       ##", "  ##", "   # WEEK", "#.##", "#.###", "####.###", "#####.###", "###.####", "######.##",
    "#####.## ", "#####.## #####.## #####.## ", "##,###.##", "#,###.##", "###,###.##", "####,###.##",
    "   ####,###.##", "  ####,###.##", "######,###.##", "##,###.##    ##,###.##", "    ##,###.##    ##,###.##",
    "$$##,###.##", "  $$##,###.##       ", "$$#.###",
};

// A random picture: "$$" or not, "#" and "," left of the point, a point and up to 20
// places (beyond the 18 the integer writers take), a literal between fields.
std::string random_picture(std::mt19937_64& gen) {
    std::uniform_int_distribution<int> pick(0, 99);
    std::string p;
    const int fields = 1 + pick(gen) % 3;
    for (int f = 0; f < fields; ++f) {
        if (pick(gen) < 20) p += "$$";
        const int ints = pick(gen) % 16;
        for (int i = 0; i < ints; ++i) p += pick(gen) < 20 ? ',' : '#';
        if (p.empty() || p.back() != '#') p += '#';
        if (pick(gen) < 60) {
            p += '.';
            const int places = pick(gen) < 90 ? pick(gen) % 5 : pick(gen) % 21;
            p += std::string(static_cast<std::size_t>(places), '#');
        }
        if (pick(gen) < 50) p += " : ";
    }
    return p;
}

std::vector<double> random_values(std::mt19937_64& gen, int count) {
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<std::int64_t> cents(-10'000'000'000'000, 10'000'000'000'000);
    std::uniform_int_distribution<std::uint64_t> bits;
    std::uniform_int_distribution<int> shift(-64, 64);
    std::uniform_int_distribution<int> places(0, 6);
    std::vector<double> v;
    for (int i = 0; i < count; ++i) {
        switch (kind(gen)) {
            case 0: case 1: case 2:  // a cent amount, as reports hold them
                v.push_back(static_cast<double>(cents(gen)) / 100.0);
                break;
            case 3: {  // an exact half of a place
                const double unit = std::pow(10.0, -places(gen));
                v.push_back((static_cast<double>(cents(gen) % 1'000'000) + 0.5) * unit);
                break;
            }
            case 4: {  // around a power of two: the edges of the writers' ranges
                const double edge = std::ldexp(1.0, shift(gen));
                v.push_back(std::nextafter(edge, (gen() & 1) ? 0.0 : 1e300) * ((gen() & 1) ? -1 : 1));
                break;
            }
            case 5:  // any bit pattern: huge, tiny, subnormal, infinite, not a number
                v.push_back(std::bit_cast<double>(bits(gen)));
                break;
            case 6:  // a whole count
                v.push_back(static_cast<double>(cents(gen) % 100000));
                break;
            case 7:  // a single-precision amount widened, as 4-byte fields give them
                v.push_back(static_cast<double>(static_cast<float>(static_cast<double>(cents(gen)) / 100.0)));
                break;
            default:  // a fraction at a random scale
                v.push_back(std::ldexp(static_cast<double>(bits(gen) >> 11), -shift(gen) - 53));
                break;
        }
    }
    return v;
}

const std::vector<double> special_values = {
    0.0, -0.0, 0.5, -0.5, 0.005, 0.015, 0.045, 1.005, 2.675, 999.995, 9999999.995, 4503599627370495.5,
    4503599627370496.0, 9007199254740991.0, 1152921504606846975.0, 1e19, 1.8446744073709552e19, 1e300,
    5e-324, -5e-324, 2.2250738585072014e-308, std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
};

void expect_same(const std::string& picture, const std::vector<double>& values) {
    for (double v : values)
        ASSERT_EQ(common::format_picture(picture, v), common::format_picture_exact(picture, std::span(&v, 1)))
            << "picture \"" << picture << "\" value " << std::hexfloat << v;
    // Several values through one picture (fields reused, the literal text between them).
    const std::span<const double> some(values.data(), std::min<std::size_t>(values.size(), 24));
    ASSERT_EQ(common::format_picture(picture, some), common::format_picture_exact(picture, some))
        << "picture \"" << picture << "\"";
}

TEST(PictureWriters, EveryReportPictureAgreesWithTheExactExpansion) {
    std::mt19937_64 gen(1991);
    // Around every power of ten: where the number of digits changes.
    std::vector<double> tens;
    for (double p = 1; p < 1e19; p *= 10)
        for (double v : {p, std::nextafter(p, 0.0), p - 0.5, p - 0.005, p - 0.0005, p + 0.005, p / 1000})
            tens.push_back(v);
    for (const auto& picture : report_pictures) {
        expect_same(picture, special_values);
        expect_same(picture, tens);
        expect_same(picture, random_values(gen, 4000));
    }
}

TEST(PictureWriters, RandomPicturesAgreeWithTheExactExpansion) {
    std::mt19937_64 gen(20260);
    for (int i = 0; i < 300; ++i) {
        const std::string picture = random_picture(gen);
        expect_same(picture, special_values);
        expect_same(picture, random_values(gen, 300));
    }
}

TEST(PictureWriters, PicturesWiderThanOnePassBufferAgreeWithTheExactExpansion) {
    // A long literal text between fields sends each piece out on its own.
    std::mt19937_64 gen(58);
    const std::string wide = std::string(600, '=') + "##,###.##" + std::string(300, ' ') + "$$#.###";
    expect_same(wide, special_values);
    expect_same(wide, random_values(gen, 200));
    // A compiled picture gives the text of the picture looked up by its text.
    const common::Picture compiled(wide);
    const std::vector<double> values = random_values(gen, 50);
    std::string out = "start:";
    compiled.append(out, values);
    EXPECT_EQ(out, "start:" + common::format_picture(wide, values));
}

TEST(PictureWriters, OneValueThroughManyAmountFieldsGivesEachFieldItsOwnText) {
    // The same amounts again and again through fields of other widths, with and without
    // commas, in both orders: what a report writes is never the text of another field.
    const struct {
        const char* picture;
        const char* text;
    } cases[] = {
        {"##,###.##", " 1,234.50"}, {"#####.##", " 1234.50"}, {"###.##", "%1234.50"},
        {"####,###.##", "   1,234.50"}, {"#,###.##", "1,234.50"}, {"##,###.## ", " 1,234.50 "},
    };
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[round == 1 ? std::size(cases) - 1 - i : i];
            EXPECT_EQ(common::format_picture(c.picture, 1234.5), c.text) << c.picture << " round " << round;
            EXPECT_EQ(common::format_picture(c.picture, -1234.5), common::format_picture_exact(c.picture, {{-1234.5}}))
                << c.picture;
        }
}

// The reference itself is the documented rounding, so that the comparison above
// compares against something that can be wrong in a visible way.
TEST(PictureWriters, ReferenceWritesTheDocumentedForms) {
    struct Case {
        const char* picture;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"##,###.##", 1234.565, " 1,234.57"},  // 1234.565 is 1234.56500000000005457... in binary
        {"##,###.##", 2.675, "     2.67"},     // 2.67499999999999982236431605997495353221893310546875
        {"##,###.##", -0.004, "     0.00"},    // no sign on a value that rounds to nothing
        {"$$##,###.##", -12.5, "    -$12.50"},
        {"###", 12345, "%12345"},
        {"#.##", 0.5, "0.50"},
        {"#.##", -0.5, "-.50"},  // no room for the "0" beside the sign
    };
    for (const auto& c : cases) {
        const double v = c.value;
        EXPECT_EQ(common::format_picture_exact(c.picture, std::span(&v, 1)), c.text) << c.picture << " " << v;
        EXPECT_EQ(common::format_picture(c.picture, v), c.text) << c.picture << " " << v;
    }
}

}  // namespace
