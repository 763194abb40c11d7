// The register's account and category tables: find-or-append in order of first
// appearance, the ascending order the totals print in, and no limit on their size.
#include <gtest/gtest.h>

#include "checkbook/register_tables.h"

namespace {

using checkbook::TotalsTable;

TEST(TotalsTable, AddsToTheFirstEqualKeyAndAppendsNewOnesInOrder) {
    TotalsTable t;
    EXPECT_EQ(t.add("120- 11-2000-120", 5), 0u);
    EXPECT_EQ(t.add("110- 11-1000-120", 1.25), 1u);
    EXPECT_EQ(t.add("120- 11-2000-120", 2), 0u);    // the entry the amount went to
    EXPECT_EQ(t.add("110- 11-1000-12", 7), 2u);  // a shorter text is another key
    t.add_to(1, 0.5);                              // the same as adding by its key
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t.entries()[0].key, "120- 11-2000-120");
    EXPECT_DOUBLE_EQ(t.entries()[0].sum, 7);
    EXPECT_EQ(t.entries()[1].key, "110- 11-1000-120");
    EXPECT_DOUBLE_EQ(t.entries()[1].sum, 1.75);
    EXPECT_EQ(t.entries()[2].key, "110- 11-1000-12");
}

TEST(TotalsTable, OrdersByCharacterCodeWithPayChecksLast) {
    TotalsTable t;
    for (std::string k : {checkbook::salary_category, std::string("STATE TAX           "),
                          std::string("CREDIT UNION        "), std::string(" LEADING BLANK"), std::string("Zeta"),
                          std::string("zeta")})
        t.add(k, 1);
    t.order();
    std::vector<std::string> keys;
    for (const auto& e : t.entries()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{" LEADING BLANK", "CREDIT UNION        ", "STATE TAX           ", "Zeta",
                                              "zeta", checkbook::salary_category}));
    // The table still finds its keys after the ordering.
    t.add("zeta", 4);
    EXPECT_EQ(t.size(), 6u);
    EXPECT_DOUBLE_EQ(t.entries()[4].sum, 5);
}

// A month with more than 500 different accounts keeps every one of them.
TEST(TotalsTable, HoldsMoreThanFiveHundredEntries) {
    TotalsTable t;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 1200; ++i) t.add("ACCOUNT " + std::to_string(i), 0.5);
    ASSERT_EQ(t.size(), 1200u);
    double total = 0;
    for (const auto& e : t.entries()) total += e.sum;
    EXPECT_DOUBLE_EQ(total, 1200);
    EXPECT_EQ(t.entries()[1199].key, "ACCOUNT 1199");
}

TEST(FundCode, IsTheFirstThreeCharactersAndItsGroupTheFirst) {
    struct Case {
        std::string account, code, group;
    };
    for (const Case& c : {Case{"110- 11-1000-120", "110", "1"}, Case{"240- 21-3100-210-AB1", "240", "2"},
                          Case{" 5- 11-1000-120", " 5-", " "}, Case{"", "", ""}}) {
        EXPECT_EQ(checkbook::fund_code(c.account), c.code) << c.account;
        EXPECT_EQ(checkbook::fund_group(checkbook::fund_code(c.account)), c.group) << c.account;
    }
}

}  // namespace
