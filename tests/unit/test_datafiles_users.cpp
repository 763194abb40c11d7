// USERS.DAT passwords and access codes, and the sign-on texts the scramble key comes from.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "datafiles/users.h"
#include "platform/errors.h"

using namespace datafiles;
namespace fs = std::filesystem;

namespace {

// 0 stands for a call that threw nothing, so comparing with a nonzero code also checks that the
// error came.
int error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::SuiteError& e) {
        return e.code();
    }
    return 0;
}

// Texts whose key characters are easy to see: text i is 2i - 1 copies of letter i.
SignonTexts lettered_texts() {
    SignonTexts t;
    for (int i = 0; i < 12; ++i) t[static_cast<std::size_t>(i)] = std::string(static_cast<std::size_t>(2 * i + 1), static_cast<char>('A' + i));
    return t;
}

}  // namespace

TEST(Users, TheKeyIsCharacter2iMinus1OfTextIRotatedLeftFiveTimes) {
    // The key at position 1 comes from text 6, since (1 + 4) mod 12 + 1 = 6, and is therefore 'F'.
    ScrambleKey key = scramble_key(lettered_texts());
    // key(i) holds the value first computed for position ((i + 4) mod 12) + 1.
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(key[static_cast<std::size_t>(i - 1)], 'A' + (i + 4) % 12) << i;
    SignonTexts t = lettered_texts();
    t[2] = "abXde";  // character 5 of text 3 gives key(3) before the rotation: key(10) after
    // Index 9 is key position 10, and (10 + 4) mod 12 + 1 = 3 leads back to the changed text.
    EXPECT_EQ(scramble_key(t)[9], 'e');
}

TEST(Users, PasswordsAreStoredAsCodePlus100TimesPositionPlusKey) {
    ScrambleKey key = scramble_key(default_signon_texts());
    StoredPassword stored = encode_password("Demo", key);
    // Positions count from 1, so index 0 adds 100 and index 11 adds 1200.
    EXPECT_EQ(stored[0], 'D' + 100 + key[0]);
    EXPECT_EQ(stored[3], 'o' + 400 + key[3]);
    EXPECT_EQ(stored[11], ' ' + 1200 + key[11]);  // padded with blanks
    EXPECT_EQ(decode_password(stored, key), "Demo        ");
    // Case counts; a trailing blank typed still matches the padded password.
    EXPECT_NE(decode_password(encode_password("demo", key), key), decode_password(stored, key));
    EXPECT_EQ(decode_password(encode_password("Demo ", key), key), decode_password(stored, key));
    // Twelve characters fill the password exactly; the thirteenth is refused and not cut off.
    EXPECT_EQ(decode_password(encode_password("twelve chars", key), key), "twelve chars");
    EXPECT_EQ(error_of([&] { encode_password("thirteen char", key); }), platform::code::field_overflow);
}

TEST(Users, AStoredValueOutsideTheCharacterCodesIsBadData) {
    ScrambleKey key = scramble_key(default_signon_texts());
    StoredPassword stored = encode_password("x", key);
    // Index 4 is position 5, hence 500. Taking away 500 and the key leaves 256 here and -1 below,
    // the two values just outside a byte, while 255 is the highest that still decodes.
    stored[4] = static_cast<std::int16_t>(500 + key[4] + 256);
    EXPECT_EQ(error_of([&] { decode_password(stored, key); }), platform::code::illegal_function_call);
    stored[4] = static_cast<std::int16_t>(500 + key[4] - 1);
    EXPECT_EQ(error_of([&] { decode_password(stored, key); }), platform::code::illegal_function_call);
    stored[4] = static_cast<std::int16_t>(500 + key[4] + 255);
    EXPECT_EQ(decode_password(stored, key)[4], '\xff');
}

TEST(Users, AccessCodesGiveThreeLettersPerDigit) {
    // Each decimal digit is read as three bits, highest first: 750 splits into 7 = YYY, 5 = 4 + 1
    // = YNY and 0 = NNN. Smaller codes count as having leading zeros.
    struct Case {
        int code;
        const char* letters;
    } cases[] = {{0, "NNNNNNNNN"}, {777, "YYYYYYYYY"}, {750, "YYYYNYNNN"}, {1, "NNNNNNNNY"},
                 {123, "NNYNYNNYY"}, {46, "NNNYNNYYN"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(access_code_valid(c.code));
        EXPECT_EQ(access_letters(c.code), c.letters) << c.code;
    }
    // Being at most 777 is not enough: 8 and 80 are refused because a digit above 7 does not fit
    // in three bits.
    for (int bad : {8, 80, 800, 779, 999, -1, 1000}) {
        EXPECT_FALSE(access_code_valid(bad)) << bad;
        EXPECT_EQ(error_of([&] { access_letters(bad); }), platform::code::subscript_out_of_range) << bad;
    }
}

TEST(Users, PrinterNumbersSelectAConfigurationFileByTheirLastDigit) {
    EXPECT_EQ(printer_config_file_name(1), "PRINTER1.CFG");
    EXPECT_EQ(printer_config_file_name(12), "PRINTER2.CFG");
    EXPECT_EQ(printer_config_file_name(0), "PRINTER0.CFG");
    EXPECT_EQ(printer_config_file_name(10), "PRINTER0.CFG");
}

class SignonFile : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/signon-XXXXXX";
        // The trailing slash is needed because put joins the file name straight onto the
        // directory.
        dir_ = std::string(mkdtemp(templ)) + "/";
    }
    void TearDown() override { fs::remove_all(dir_); }
    void put(const std::string& text) { std::ofstream(dir_ + "SIGNON.TXT", std::ios::binary) << text; }
    std::string dir_;
};

TEST_F(SignonFile, TheBuiltInTextsServeWithoutAFileAndMeetTheLengthRule) {
    const SignonTexts& d = default_signon_texts();
    EXPECT_EQ(d[0], "SCHOOL DISTRICT PAYROLL SYSTEM");
    // The key takes character 2i - 1 of text i, counted from 1, so a shorter text would have no
    // character to give.
    for (std::size_t i = 0; i < 12; ++i) EXPECT_GE(d[i].size(), 2 * i + 1);
    EXPECT_EQ(signon_texts(dir_), d);
}

TEST_F(SignonFile, AnInstallationsFileReplacesTheTextsWholeLinesCommasIncluded) {
    std::string text;
    SignonTexts want = lettered_texts();
    // The comma shows that a line is taken whole and not split into items.
    want[0] = "NORTH COUNTY SCHOOLS, PAYROLL";
    for (const std::string& line : want) text += line + "\r\n";
    put(text + "a thirteenth line is not read\r\n");
    EXPECT_EQ(signon_texts(dir_), want);
}

TEST_F(SignonFile, AShortFileOrAShortLineIsRefused) {
    std::string text;
    for (const std::string& line : lettered_texts()) text += line + "\r\n";
    // The last line has 23 letters L. rfind finds the final four, so 19 remain, too few for the
    // character the key needs.
    put(text.substr(0, text.rfind("LLLL")));  // eleven lines and a part
    EXPECT_EQ(error_of([&] { signon_texts(dir_); }), platform::code::illegal_function_call);
    // Here the file ends before twelve lines are read, which is a different error from a line that
    // is too short.
    put("one\r\ntwo\r\n");
    EXPECT_EQ(error_of([&] { signon_texts(dir_); }), platform::code::input_past_end);
}
