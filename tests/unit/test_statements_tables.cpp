// The tables and texts STUBPRT builds: the alphabetical order of employees, the account
// text, the month of the period date and the expense list.
#include <gtest/gtest.h>

#include <algorithm>

#include <random>

#include "statements/stubprt.h"

using namespace statements;

namespace {

// The exchange of neighbours exactly as the sort is described: each entry moves left
// while its left neighbour is not smaller.
void exchange_sort(std::vector<OrderEntry>& e) {
    const int n = static_cast<int>(e.size()) - 1;
    for (int i = 1; i <= n - 1; ++i) {
        if (e[static_cast<std::size_t>(i)].name < e[static_cast<std::size_t>(i) + 1].name) continue;
        for (int j = i; j >= 1; --j) {
            auto& a = e[static_cast<std::size_t>(j)];
            auto& b = e[static_cast<std::size_t>(j) + 1];
            if (a.name < b.name) break;
            std::swap(a, b);
        }
    }
}

std::vector<OrderEntry> entries(const std::vector<std::string>& names) {
    std::vector<OrderEntry> e(1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string n = names[i];
        n.resize(25, ' ');
        e.push_back({n, static_cast<int>(i) + 1});
    }
    return e;
}

std::vector<int> numbers(const std::vector<OrderEntry>& e) {
    std::vector<int> out;
    for (std::size_t i = 1; i < e.size(); ++i) out.push_back(e[i].employee);
    return out;
}

}  // namespace

TEST(EmployeeOrder, IdenticalNamesReverseAtEverySort) {
    auto e = entries({"SMITH, ANN", "BAKER, TOM", "SMITH, ANN", "abel, lou", "SMITH, ANN", "Baker, tom"});
    sort_employee_order(e);
    // Capitals before small letters; the three SMITHs in descending number order.
    EXPECT_EQ(numbers(e), (std::vector<int>{2, 6, 5, 3, 1, 4}));
    sort_employee_order(e);
    EXPECT_EQ(numbers(e), (std::vector<int>{2, 6, 1, 3, 5, 4}));
}

TEST(EmployeeOrder, SameOrderAsTheExchangeOfNeighbours) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> names;
        const int n = static_cast<int>(random() % 30);
        for (int i = 0; i < n; ++i) {
            // Few distinct names, so that many are identical; a blank and bytes above 127
            // compare by their codes.
            static const std::vector<std::string> pool{"A", "B", "A B", "AB", "a", "\xC4RNE", " Z", "B"};
            names.push_back(pool[random() % pool.size()]);
        }
        auto fast = entries(names), slow = fast;
        for (int pass = 0; pass < 2; ++pass) {
            sort_employee_order(fast);
            exchange_sort(slow);
            ASSERT_EQ(numbers(fast), numbers(slow)) << "round " << round << " pass " << pass;
        }
    }
}

TEST(FormatAccount, PartsCutToTheirLastCharacters) {
    struct Case {
        datafiles::AccountKey account;
        std::string text;
    } cases[] = {
        {{11, 100, 2130, 610}, " 11-100-2130-610"},
        {{1, 2, 30, 4}, " 1- 2- 30- 4"},
        {{0, 0, 0, 0}, " 0- 0- 0- 0"},
        {{-5, 999, 12345, 1000}, "-5-999-2345-000"},
        {{123, -12, -123, -1}, "123--12--123--1"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_account(c.account), c.text);
}

TEST(PeriodMonth, NameFromTheFirstTwoCharacters) {
    struct Case {
        std::string date, month;
    } cases[] = {
        {"07-31-91", "JULY"},     {"12-31-91", "DECEMBER"}, {"01-01-92", "JANUARY"}, {"10-15-91", "OCTOBER"},
        {"11-30-91", "NOVEMBER"}, {"7-31-91 ", "JULY"},     {"00-00-00", ""},        {"13-01-91", ""},
        {"AB-01-91", ""},         {"", ""},                 {"-1-01-91", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(period_month_name(c.date), c.month) << c.date;
}

TEST(ExpenseList, EqualTextsAddUpAndTheListSortsAsText) {
    ExpenseList list;
    list.add(" 2-100-1000-610", 10);
    list.add(" 11-100-2130-610-01", 20);
    list.add(" 11-100-2130-610", 5);
    list.add(" 2-100-1000-610", 2.5);
    ASSERT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(list.entries()[0].amount, 12.5);
    auto sorted = list.sorted();
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].account, " 11-100-2130-610");
    EXPECT_EQ(sorted[1].account, " 11-100-2130-610-01");
    EXPECT_EQ(sorted[2].account, " 2-100-1000-610");
    list.clear();
    EXPECT_TRUE(list.entries().empty());
}

TEST(ExpenseList, HasRoomForMoreThanFourHundredAccounts) {
    ExpenseList list;
    for (int i = 0; i < 1000; ++i) list.add(" 11-100-2130-" + std::to_string(1000 + i), 1);
    for (int i = 0; i < 1000; ++i) list.add(" 11-100-2130-" + std::to_string(1000 + i), 1);
    ASSERT_EQ(list.entries().size(), 1000u);
    double total = 0;
    for (const auto& e : list.sorted()) total += e.amount;
    EXPECT_EQ(total, 2000);
}

TEST(ExpenseList, SortsAsTextWhereTextsShareTheirFirstBytesOrEndEarly) {
    // Texts that differ only after their eighth byte, texts that end within it, a zero
    // byte and bytes from 0x80 on: the order is the byte order of the texts.
    const std::vector<std::string> texts = {
        " 11-100-2130-610", " 11-100-2130-61",  " 11-100-", " 11-100", std::string(" 11\0-1", 6), " 11",
        "\x80 11-100", " 11-100-\xff", " 11-100-2130-610-01", "", " 11-100-2130-609"};
    ExpenseList list;
    for (const auto& t : texts) list.add(t, 1);
    std::vector<std::string> expected = texts;
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> got;
    for (const auto& e : list.sorted()) got.push_back(e.account);
    EXPECT_EQ(got, expected);
}
