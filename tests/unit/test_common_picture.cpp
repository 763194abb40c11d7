// Picture formats and number forms, case by case: every picture the reports use, with
// negative values, zero, rounding at the last place and overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "common/picture.h"

using common::decimal_value;
using common::format_picture;
using common::plain_decimal;
using common::Precision;
using common::standard_number;

namespace {

// Checks the picture formatter and the plain number forms against expected strings written out by
// hand, so no second implementation decides what is right. Cases sit in tables that a test loops
// over, and no test changes state another one reads. The checks use EXPECT, so a failing case is
// reported and the rest of its table still runs.
struct PictureCase {
    // Spaces and letters around the field are literal text and must turn up again in the expected
    // string.
    const char* picture;
    // Literals such as 2.675 have no exact binary form, and it is the stored double that gets
    // rounded, not the decimal written here.
    double value;
    // The whole output, padding included. A leading "%" marks a value too wide for its field; its
    // digits are then written in full, so the text grows longer than the picture.
    const char* expected;
};

// Sign, commas and dollar sign all use up positions left of the point. "######,###.##" has ten:
// "-1,234,567" fills them exactly, while "-12,345,678" needs eleven and gets the "%". A comma
// anywhere in the field turns on grouping by threes, wherever it stands, so "#,#" shows 1234 as
// "%1,234".
const PictureCase picture_cases[] = {
    // "####,###.##": eight positions left of the point, the comma one of them.
    {"####,###.##", 123456.78, " 123,456.78"},
    {"####,###.##", 1234.5, "   1,234.50"},
    {"####,###.##", 0, "       0.00"},
    {"####,###.##", -1234.5, "  -1,234.50"},
    {"####,###.##", 0.125, "       0.13"},     // an exact half goes away from zero
    {"####,###.##", -0.125, "      -0.13"},
    {"####,###.##", 2.675, "       2.67"},     // 2.675 is 2.67499999... in binary
    {"####,###.##", 1.005, "       1.00"},     // 1.00499999...
    {"####,###.##", 0.005, "       0.01"},     // 0.005000000000000000104...
    {"####,###.##", 99999.999, " 100,000.00"},  // rounding carries into a new group
    {"####,###.##", 9999999.0, "%9,999,999.00"},
    {"####,###.##", -0.004, "       0.00"},     // nothing left to be negative
    {"######,###.##", 1234567.891, " 1,234,567.89"},
    {"######,###.##", -1234567.891, "-1,234,567.89"},
    {"######,###.##", -12345678.9, "%-12,345,678.90"},
    {"##########", 1234, "      1234"},
    {"##########", -5, "        -5"},
    {"##########", 0, "         0"},
    {"##########", 1234.5, "      1235"},
    {"##########", -2.5, "        -3"},
    {"##########", 0.4, "         0"},
    {"##########", 12345678901.0, "%12345678901"},
    {"##########", 9999999999.0, "9999999999"},
    {"##########", -999999999.0, "-999999999"},
    {"##########", -9999999999.0, "%-9999999999"},
    // "$$": the dollar sign right before the first digit, standing for one position.
    {"$$##,###.##", 1234.5, "  $1,234.50"},
    {"$$##,###.##", 0, "      $0.00"},
    {"$$##,###.##", -12.34, "    -$12.34"},
    {"$$##,###.##", 123456.78, "$123,456.78"},
    {"$$##,###.##", 1234567, "%$1,234,567.00"},
    {"$$##,###.##", 0.375, "      $0.38"},
    {"$$##,###.##", 0.995, "      $0.99"},  // 0.99499999...
    {"  $$##,###.##       ", 50, "       $50.00       "},
    {"  $$##,###.##       ", -1234.567, "   -$1,234.57       "},
    {"#######  ", 42, "     42  "},
    {"#######  ", 0, "      0  "},
    {"#######  ", 12345678, "%12345678  "},
    {"######### ", 1001, "     1001 "},
    {"######### ", -123456789, "%-123456789 "},
    {"#####.## ", 12.345, "   12.35 "},  // 12.3450000000000006...
    {"#####.## ", 0.5, "    0.50 "},
    {"#####.## ", -9999.99, "-9999.99 "},
    {"#####.## ", -99999, "%-99999.00 "},
    {"#####.## ", 123456.7, "%123456.70 "},
    {"#####.## ", 99999.995, "99999.99 "},  // 99999.994999999995...
    {"#####.## ", 99999.996, "%100000.00 "},
    {"##,###.##", 12345.678, "12,345.68"},
    {"##,###.##", 0.004, "     0.00"},
    {"##,###.##", -1234, "-1,234.00"},
    {"##,###.##", 100000, "%100,000.00"},
    {"###,###.##", 999999.994, "999,999.99"},
    {"###,###.##", 999999.996, "%1,000,000.00"},
    {"###,###.##", -99999.5, "-99,999.50"},
    {"###,###.##", 0, "      0.00"},
    {"####.###", 1.5, "   1.500"},
    {"####.###", 0.0005, "   0.001"},  // 0.000500000000000000010...
    {"####.###", -12.3456, " -12.346"},
    {"#####.###", 37.5, "   37.500"},
    {"#####.###", 123456, "%123456.000"},
    {"###.####", 12.34567, " 12.3457"},
    {"###.####", 0, "  0.0000"},
    {"#.###", 0.04, "0.040"},
    {"#.###", 7.5, "7.500"},
    {"#.###", -0.04, "-.040"},  // the sign takes the only position
    {"#.###", 12.5, "%12.500"},
    {"#.###", 9.9996, "%10.000"},
    {"$$#.###", 0.04, " $0.040"},
    {"$$#.###", 1.25, " $1.250"},
    {"$$#.###", 12.5, "$12.500"},
    {"$$#.###", 123, "%$123.000"},
    {"  ####,###.##", 1234.5, "     1,234.50"},
    {"  ####,###.##", -0.5, "        -0.50"},
    {"###", 1, "  1"},
    {"###", 999, "999"},
    {"###", 1000, "%1000"},
    {"###", -99, "-99"},
    {"####", 42, "  42"},
    {"####", 0, "   0"},
    {"######", 123, "   123"},
    {"######", -12345, "-12345"},
    {"  ##", 7, "   7"},
    {"  ##", 12, "  12"},
    {"  ##", 123, "  %123"},
    {"       ##", 53, "       53"},
    {"   ####,###.##", 1000, "      1,000.00"},
    // Pictures no report uses still give something sensible.
    {".##", 0.5, ".50"},
    {".##", 1.5, "%1.50"},
    {"##.", 3.7, " 4."},
    {"$$", 5, "$5"},
    {"PAGE ###", 3, "PAGE   3"},
    {"+##", 5, "+ 5"},
    {"#,#", 1234, "%1,234"},
};

TEST(Picture, EveryPictureOfTheReports) {
    // The formatter returns a std::string, so comparing it with the const char* compares the
    // characters and not the pointers.
    for (const auto& c : picture_cases)
        EXPECT_EQ(format_picture(c.picture, c.value), c.expected) << c.picture << " with " << c.value;
}

// Holds only while each value fits each picture. Adding -100 would fail on "###", since the sign
// and three digits need four positions and the "%" makes the text longer.
TEST(Picture, FieldWidthIsThePictureWidth) {
    // Whatever fits keeps the picture's width, so columns line up.
    for (const char* p : {"####,###.##", "$$##,###.##", "#####.## ", "  $$##,###.##       ", "###"})
        for (double v : {0.0, 1.0, -1.0, 12.5, -9.99, 0.5})
            EXPECT_EQ(format_picture(p, v).size(), std::string(p).size()) << p << " with " << v;
}

// Values fill the fields from left to right. With "##-##" and 1, 2, 3 the first pass gives " 1-
// 2", the second starts over with " 3" and ends after "-", where the next field finds no value.
TEST(Picture, SeveralFieldsInOnePicture) {
    struct Case {
        const char* picture;
        // May be empty: the output then stops before the first field, leaving just the text ahead
        // of it.
        std::vector<double> values;
        const char* expected;
    } cases[] = {
        // The picture starts again while values are left.
        {"  ####,###.##", {1, 2, 3}, "         1.00         2.00         3.00"},
        {"##-##", {12, 34}, "12-34"},
        // The literal text up to the next field follows the last value.
        {"##-##", {12}, "12-"},
        {"##-##", {1, 2, 3}, " 1- 2 3-"},
        {"(##) ###.# end", {5, 2.25}, "( 5)   2.3 end"},
        {"A ## B", {}, "A "},
        // A picture without a field: its text, then each value as a plain number.
        {"TOTAL", {5, -2}, "TOTAL 5 -2 "},
        {"", {1.5}, " 1.5 "},
    };
    // The span only views the case's vector, which stays alive in the table for the whole call.
    for (const auto& c : cases) EXPECT_EQ(format_picture(c.picture, std::span<const double>(c.values)), c.expected) << c.picture;
    // The three leading blanks are literal text, so they are repeated on the second pass: two
    // pieces of 14 characters each.
    EXPECT_EQ(format_picture("   ####,###.##", {1234.5, -2.0}), "      1,234.50         -2.00");
}

TEST(Picture, ExtremeValuesDoNotBreakIt) {
    std::string big = format_picture("##", 1e300);
    EXPECT_EQ(big.substr(0, 2), "%1");
    // 1e300 has 301 digits before the point, and the "%" makes 302.
    EXPECT_EQ(big.size(), 302u);
    EXPECT_EQ(format_picture("#.##", 1e-300), "0.00");
    // The smallest positive double still rounds down to a plain zero.
    EXPECT_EQ(format_picture("#.##", std::numeric_limits<double>::denorm_min()), "0.00");
    // "INF" would fit three positions, yet the "%" is still expected.
    EXPECT_EQ(format_picture("###", std::numeric_limits<double>::infinity()), "%INF");
    EXPECT_EQ(format_picture("###", -std::numeric_limits<double>::infinity()), "%-INF");
    EXPECT_EQ(format_picture("###", std::nan("")), "%NAN");
    // From 2^52 upward neighbouring doubles are 1 apart, so the literal's half is already lost
    // before the call and the places show ".00".
    EXPECT_EQ(format_picture("####,###.##", 4503599627370496.5), "%4,503,599,627,370,496.00");
}

// A blank or minus leads, a blank follows, and a zero before the point is dropped. Precision
// limits the digits: single keeps seven, so 1234567 stays plain while 12345678 becomes
// 1.234568E+07. As a double, 0.1 + 0.2 is 0.30000000000000004, which must still come out as .3.
TEST(NumberForms, StandardNumberForm) {
    struct Case {
        double value;
        Precision p;
        const char* expected;
    } cases[] = {
        {5, Precision::int16, " 5 "},
        {-5, Precision::int16, "-5 "},
        {0, Precision::int16, " 0 "},
        {32767, Precision::int16, " 32767 "},
        {-32768, Precision::int16, "-32768 "},
        {0.04, Precision::single, " .04 "},
        {-0.5, Precision::single, "-.5 "},
        {1234.5, Precision::single, " 1234.5 "},
        {100000, Precision::single, " 100000 "},
        {1234567, Precision::single, " 1234567 "},
        {12345678, Precision::single, " 1.234568E+07 "},
        {1.0 / 3, Precision::single, " .3333333 "},
        {2.0 / 3, Precision::single, " .6666667 "},
        {0.1 + 0.2, Precision::dbl, " .3 "},
        {1234567.891, Precision::dbl, " 1234567.891 "},
        {123456789012.34, Precision::dbl, " 123456789012.34 "},
        {1e16, Precision::dbl, " 1E+16 "},
        {-2.5e-20, Precision::dbl, "-2.5E-20 "},
        {12, Precision::dbl, " 12 "},
    };
    for (const auto& c : cases) EXPECT_EQ(standard_number(c.value, c.p), c.expected) << c.value;
    // Without a precision argument, whole values take the same form.
    EXPECT_EQ(standard_number(12), " 12 ");
    EXPECT_EQ(standard_number(-1), "-1 ");
}

// Unlike the standard form, no blank stands for the sign and none follows. Negative zero loses its
// sign. With int16, halves round away from zero, and 40000, above the 16-bit limit of 32767, is
// written as it is instead of wrapping.
TEST(NumberForms, PlainDecimalAsTheFilesHoldIt) {
    struct Case {
        double value;
        // Also moves the switch to an exponent: in single, 1e-7 is still written out with seven
        // places, 1e-8 is not.
        Precision p;
        const char* expected;
    } cases[] = {
        {0.04, Precision::single, ".04"},
        {0.99, Precision::single, ".99"},
        {-0.04, Precision::single, "-.04"},
        {0, Precision::single, "0"},
        {-0.0, Precision::dbl, "0"},
        {2, Precision::single, "2"},
        {100000, Precision::dbl, "100000"},
        {999999.99, Precision::dbl, "999999.99"},
        {1e-7, Precision::single, ".0000001"},
        {1e-8, Precision::single, "1E-08"},
        {53, Precision::int16, "53"},
        {2.5, Precision::int16, "3"},
        {-2.5, Precision::int16, "-3"},
        {40000, Precision::int16, "40000"},
    };
    for (const auto& c : cases) EXPECT_EQ(plain_decimal(c.value, c.p), c.expected) << c.value;
}

// Reading skips leading blanks, takes one sign, digits and one point, and stops at the first
// character that cannot continue the number: "1.2.3" gives 1.2 and "12-3" gives 12. Text without a
// leading number gives 0, so a caller cannot tell "abc" from a real zero by the result.
TEST(NumberForms, DecimalValueTakesTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"12   ", 12},  {"  -5", -5},   {"1234.50  ", 1234.5}, {"abc", 0}, {"", 0},
        {"-", 0},       {".", 0},       {".5", 0.5},           {"1 2", 1}, {"12-3", 12},
        {"--5", 0},     {"+7", 7},      {"0    ", 0},          {"1.2.3", 1.2}, {"-.25", -0.25},
        {"007", 7},     {"5-", 5},
    };
    // EXPECT_DOUBLE_EQ allows a difference of up to four units in the last place. The quotes in
    // the message make blanks in the text visible.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(decimal_value(c.text), c.value) << "\"" << c.text << "\"";
}

}  // namespace
