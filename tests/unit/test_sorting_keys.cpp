// The sorters' keys and RNKSEL's menu data: the rules each program applies to a file
// name, a number or a record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/record_file.h"
#include "sorting/ledger_files.h"
#include "sorting/sorters.h"

using namespace sorting;

// Short numbers are filled with blanks on the left and long ones lose their first characters. The
// sign counts as a character: -123 just fits in 4, while -1234 loses its sign and gives the same
// text as 1234.
TEST(SortKeys, LastCharactersOfANumber) {
    struct Case {
        int value, width;
        std::string text;
    } cases[] = {
        {5, 4, "   5"},  {0, 4, "   0"},    {12345, 4, "2345"}, {-5, 4, "  -5"},
        {-123, 4, "-123"}, {-1234, 4, "1234"}, {1005, 3, "005"},  {10, 2, "10"},
        {100, 2, "00"},   {-12, 2, "12"},     {7, 2, " 7"},      {999, 3, "999"},
    };
    for (const Case& c : cases) EXPECT_EQ(last_characters(c.value, c.width), c.text) << c.value << " in " << c.width;
}

// A name one character off changes the width: ENCUMB.A takes 8 and ENCUM.A 2, ABC.REA 8 and
// ABCD.RE 2. The table pairs such near misses so that a looser match on the name shows up.
TEST(SortKeys, Ranker1TakesADoubleKeyForTheFilesNumberedByReals) {
    struct Case {
        const char* name;
        int width;
    } cases[] = {
        {"VOID.EXA", 8}, {"VOID.EX", 8},  {"ENCUMB.A", 8}, {"ENCUMB.", 8},    {"ABC.REA", 8},
        {"ABC.RE1", 8},  {"JAN.PAY", 8},  {"JUN.PAY", 8},  {"OUTSTAND.PAY", 2}, {"FUNDS.A", 2},
        {"AD.PA", 2},    {"AD.SA", 2},    {"ABCD.RE", 2},  {"AB.RE", 2},      {"VOI", 2},
        {"ENCUM.A", 2},  {"CASH.PAY", 2}, {"", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(ranker1_key_width(c.name), c.width) << c.name;
}

TEST(SortKeys, Ranker2BuildsItsTextKeyFromTheAccountParts) {
    // Each part takes exactly four characters with nothing between them: "   1", "  -5", "2345"
    // and " 100". So 12345 keeps only its last four digits.
    EXPECT_EQ(ranker2_key_text({1, -5, 12345, 100}), "   1  -52345 100");
    EXPECT_EQ(ranker2_key_text({-1234, 0}), "1234   0");
    EXPECT_TRUE(is_expenditure_account_file("EXPA"));
    EXPECT_FALSE(is_expenditure_account_file("REVA"));
    EXPECT_EQ(ranker2_record_length("EXP.A"), 113);
    EXPECT_EQ(ranker2_record_length("REV.A"), 109);

    datafiles::Record exp(ExpenditureAccountRecord::length);
    const std::int16_t parts[] = {12, -3, 10001, 7};
    for (int i = 0; i < 4; ++i) exp.set(ExpenditureAccountRecord::parts[static_cast<std::size_t>(i)], parts[i]);
    EXPECT_EQ(ranker2_key(exp, true), text_key("  12  -30001   7"));
    // The other files take only their two parts.
    EXPECT_EQ(ranker2_key(exp, false), text_key("  12  -3"));
}

TEST(SortKeys, Ranker2DeletedRecordsNeedBothMarks) {
    struct Case {
        int first;
        const char* status;
        bool deleted;
    } cases[] = {{-1, "D", true}, {-1, "A", false}, {0, "D", false}, {1, "D", false}, {-1, "d", false}};
    // The marks are a first part of -1 and a capital D; either alone is not enough. Both record
    // layouts are tried, as each has its own fields.
    for (bool expenditure : {true, false}) {
        for (const Case& c : cases) {
            datafiles::Record r(expenditure ? ExpenditureAccountRecord::length : AccountRecord::length);
            r.set(expenditure ? ExpenditureAccountRecord::parts[0] : AccountRecord::parts[0],
                  static_cast<std::int16_t>(c.first));
            r.set(expenditure ? ExpenditureAccountRecord::account_status : AccountRecord::account_status, c.status);
            EXPECT_EQ(is_deleted_account(r, expenditure), c.deleted) << c.first << " " << c.status;
        }
    }
}

// The order is that of texts, where a blank comes before a digit. Shorter numbers therefore sort
// first as usual, but one cut to its last digits keeps its zeros: " 99", then "005" from 1005,
// then "100".
TEST(SortKeys, Ranker3OrdersByTheYtdKey) {
    // Employee, then slot, then category, as the texts of the ytd key compare.
    EXPECT_LT(ranker3_key(4, 10, 99), ranker3_key(5, 1, 1));
    EXPECT_LT(ranker3_key(5, 1, 99), ranker3_key(5, 2, 0));
    EXPECT_LT(ranker3_key(5, 1, 3), ranker3_key(5, 1, 12));
    // 1005 keeps "005": after 999's neighbours below 100, before 100.
    EXPECT_LT(ranker3_key(99, 10, 99), ranker3_key(1005, 1, 1));
    EXPECT_LT(ranker3_key(1005, 1, 1), ranker3_key(100, 1, 1));
    // One is "005" and the other "  5", so keys made from the values alone would wrongly be equal.
    EXPECT_NE(ranker3_key(1005, 1, 1), ranker3_key(5, 1, 1));
    EXPECT_EQ(ranker3_key(1005, 1, 1), ranker3_key(2005, 1, 1));  // one key, as the lookup sees them
    // Category 103 keeps "03": after 9, before 10.
    EXPECT_LT(ranker3_key(7, 1, 9), ranker3_key(7, 1, 103));
    EXPECT_LT(ranker3_key(7, 1, 103), ranker3_key(7, 1, 10));
}

TEST(SortMenu, TitleAndItemsStandWhereTheMenuShowsThem) {
    auto titles = sort_menu_titles("- SCHOOL A");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].row, 2);
    EXPECT_EQ(titles[0].col, 27);
    EXPECT_EQ(titles[0].text, "SORT OPTIONS   - SCHOOL A");

    struct Item {
        int row;
        const char* text;
    } expected[] = {
        {4, "A - Expenditures by warrant number"}, {5, "B - Revenues by revenue number"},
        {6, "C - Voids by check number"},          {7, "D - Encumbrances by PO number"},
        {8, "E - Funds by fund number"},           {9, "F - Programs by number"},
        {10, "G - Functions by number"},           {11, "H - Objects by number"},
        {12, "I - Sources by number"},             {14, "J - Go to the Setup menu"},
        {15, "K - Go to the Input menu"},          {16, "L - Go to the Output menu"},
        {18, "Z - End Sort Options"},
    };
    auto items = sort_menu_items();
    // Has to stop the test on a mismatch, since the loop runs over items and would read past the
    // end of expected if there were more.
    ASSERT_EQ(items.size(), 13u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].row, expected[i].row);
        EXPECT_EQ(items[i].col, 26);
        EXPECT_EQ(items[i].text, expected[i].text);
    }
}

TEST(SortKeys, TheValueOfTheLastCharactersIsTheValueOfTheirText) {
    // Values go up by 1 from -1922 to 2000, where the length passes the widths and the sign gets
    // cut off, and by 97 elsewhere. For example -12 gives -12 in width 3 but 12 in width 2.
    for (int width : {2, 3, 4})
        for (int v = -32768; v <= 32767; v += (v > -2000 && v < 2000) ? 1 : 97)
            ASSERT_EQ(last_characters_value(v, width), static_cast<int>(datafiles::leading_number(last_characters(v, width))))
                << v << " in " << width;
}

TEST(SortKeys, TextKeysCompareAsTheirTexts) {
    // Every pair of the pieces a key is made of, and whole keys of four pieces.
    std::vector<std::string> texts;
    // The sign sorts between blank and digits, so as text 5 comes before -5: the third character
    // decides, blank against minus.
    for (int v : {-32768, -1234, -999, -10, -5, -1, 0, 1, 5, 9, 10, 99, 100, 999, 1000, 1005, 9999, 12345, 32767})
        texts.push_back(last_characters(v, 4));
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < texts.size(); ++i)
        keys.push_back(texts[i] + texts[(i * 7) % texts.size()] + texts[(i * 3) % texts.size()] + texts[i / 2]);
    // Pairs run in both orders and include a text with itself, so equal texts must give keys of
    // which neither is less.
    for (const auto* set : {&texts, &keys})
        for (const std::string& a : *set)
            for (const std::string& b : *set)
                EXPECT_EQ(text_key(a) < text_key(b), a < b) << "'" << a << "' '" << b << "'";
}
