/*
 * Checks the JSON form in which the shared context is saved and loaded. A context written by
 * context_to_json must come back equal through context_from_json, whatever bytes its strings hold.
 * Members left out of the text take their default values, while unknown names, wrong types, wrong
 * array lengths and numbers out of range raise a ContextError.
 */
#include <gtest/gtest.h>

#include "common/context.h"

using namespace common;

TEST(ContextFile, EveryByteOfEveryFieldSurvivesARoundTrip) {
    SharedContext c;
    std::string all_bytes;
    // All 256 byte values go in, including zero, quotes, control characters and those above 127,
    // which JSON text cannot carry as they are.
    for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
    c.school_table[1] = {"sp", "E", "ELEMENTARY"};
    c.school_table[5] = {all_bytes, "H", "HIGH"};
    c.access_rights[3] = "YYYYNYNNN";
    c.reserved_3 = {0, 255, 7, 128};
    c.reserved_33 = {1, 2, 3, 4};
    c.school_count = 2;
    // The two colours take the ends of the signed 16-bit range.
    c.color_normal = -32768;
    c.color_warning = 32767;
    c.printer_init = all_bytes;
    // The explicit length of 6 keeps the final zero byte, which a plain C string would lose.
    c.input_text = std::string("\x1b(s3B\0", 6);
    c.option_word = "PRINT-OUT";
    c.program_name = "CHKBOOK";
    SharedContext back = context_from_json(context_to_json(c));
    EXPECT_EQ(back, c);
    EXPECT_EQ(back.printer_init, all_bytes);
}

TEST(ContextFile, MissingMembersTakeTheirNeverSetValue) {
    SharedContext c = context_from_json(R"({"program_dir": "/opt/pay/", "color_normal": 7})");
    EXPECT_EQ(c.program_dir, "/opt/pay/");
    EXPECT_EQ(c.color_normal, 7);
    EXPECT_EQ(c.user_dir, "");
    EXPECT_EQ(c.school_count, 0);
    EXPECT_EQ(c.reserved_8, (Reserved<6>{}));
    EXPECT_EQ(context_from_json("{}"), SharedContext{});
}

TEST(ContextFile, MembersAreWrittenInTheOrderOfTheFieldList) {
    std::string json = context_to_json(SharedContext{});
    // The quotes belong to the search, so that "reserved_3" is not found inside "reserved_30" or
    // "reserved_33".
    auto at = [&](const char* name) { return json.find(std::string("\"") + name + "\""); };
    EXPECT_LT(at("school_table"), at("access_rights"));
    EXPECT_LT(at("access_rights"), at("reserved_3"));
    EXPECT_LT(at("corner_tag"), at("reserved_8"));
    EXPECT_LT(at("today"), at("reserved_30"));
    EXPECT_LT(at("option_word"), at("program_name"));
    // A missing name gives npos, the largest value, which would satisfy the comparison above it;
    // its presence is therefore checked separately.
    EXPECT_NE(at("program_name"), std::string::npos);
}

TEST(ContextFile, RefusesBadFiles) {
    const char* bad[] = {
        "",
        "{",
        "[1,2]",
        R"({"no_such_field": 1})",
        R"({"color_normal": "7"})",
        R"({"color_normal": 40000})",
        // Too large for any integer kind: must not wrap round to -1 or 1.
        R"({"color_normal": 18446744073709551615})",
        R"({"school_count": 18446744073709518849})",
        R"({"reserved_3": [1, 2, 3, 18446744073709551615]})",
        R"({"color_normal": 1.5})",
        R"({"program_dir": 3})",
        R"({"program_dir": "\u0100"})",
        R"({"access_rights": ["", "", ""]})",
        R"({"school_table": [{}, {}, {}, {}, {}, {"school_city": "X"}]})",
        R"({"reserved_3": [1, 2, 3]})",
        R"({"reserved_3": [1, 2, 3, 256]})",
    };
    for (const char* text : bad) EXPECT_THROW(context_from_json(text), ContextError) << text;
}
