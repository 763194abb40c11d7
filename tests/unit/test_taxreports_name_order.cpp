/*
 * Checks that sort_by_name leaves a list in the very order insertion_sort_by_name gives, equal
 * names included. The names alone cannot show how equal ones were arranged, so make_list numbers
 * the entries in their starting order and numbers() reads those numbers back after the sort.
 * Hand-worked lists pin both functions to known results, random lists compare them with each
 * other, and a long list puts a time limit on sort_by_name.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "taxreports/name_order.h"

using taxreports::EmployeeEntry;

namespace {

// Names are filled with blanks, or cut, to 25 characters. The middle field is the same in every
// entry, so only the name and the number tell entries apart.
std::vector<EmployeeEntry> make_list(const std::vector<std::string>& names) {
    std::vector<EmployeeEntry> list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string n = names[i];
        n.resize(25, ' ');
        list.push_back({n, "000-00-0000", static_cast<int>(i + 1)});
    }
    return list;
}

std::vector<int> numbers(const std::vector<EmployeeEntry>& list) {
    std::vector<int> out;
    for (auto& e : list) out.push_back(e.employee_number);
    return out;
}

}  // namespace

// Hand-worked cases of the insertion pass: equal names read before any greater name
// stay in record order; those read after a greater name go in front, latest first.
TEST(NameOrder, EqualNamesTakeTheOrderOfTheInsertionPass) {
    struct Case {
        std::vector<std::string> names;
        std::vector<int> order;
    };
    // In the fourth case records 1 and 2 meet no greater name and keep their order. ZED then
    // stands last, so record 4 goes in front of 1, and record 5 in front of 4: 5, 4, 1, 2, 3.
    const std::vector<Case> cases = {
        {{"SMITH", "SMITH"}, {1, 2}},
        {{"ZED", "SMITH", "SMITH"}, {3, 2, 1}},
        {{"SMITH", "ZED", "SMITH"}, {3, 1, 2}},
        {{"SMITH", "SMITH", "ZED", "SMITH", "SMITH"}, {5, 4, 1, 2, 3}},
        {{"BROWN", "ADAMS", "CLARK", "ADAMS"}, {4, 2, 1, 3}},
        {{"b", "B", "a"}, {2, 3, 1}},  // by character code: capitals first
        {{}, {}},
        {{"ONLY"}, {1}},
    };
    for (const auto& c : cases) {
        auto list = make_list(c.names);
        taxreports::insertion_sort_by_name(list);
        EXPECT_EQ(numbers(list), c.order) << "insertion pass";
        // The first sort rearranged the list in place, so the second needs a fresh one in the
        // starting order.
        list = make_list(c.names);
        taxreports::sort_by_name(list);
        EXPECT_EQ(numbers(list), c.order) << "fast sort";
    }
}

TEST(NameOrder, FastSortGivesTheInsertionPassOrderOnRandomLists) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        int n = 1 + static_cast<int>(rng() % 40);
        // One to six different letters for up to 40 names, so most longer lists are full of equal
        // names; with one letter all are equal. The fixed seed gives the same lists in every run.
        int alphabet = 1 + static_cast<int>(rng() % 6);
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back(std::string(1, static_cast<char>('A' + rng() % alphabet)));
        auto a = make_list(names), b = a;
        taxreports::insertion_sort_by_name(a);
        taxreports::sort_by_name(b);
        ASSERT_EQ(numbers(a), numbers(b)) << "round " << round;
    }
}

TEST(NameOrder, SortsAFullFileOfEmployeesWellUnderASecond) {
    std::mt19937 rng(11);
    std::vector<std::string> names;
    // At most 5000 different names among 32767 entries, so equal names are plentiful here too.
    for (int i = 0; i < 32767; ++i) names.push_back("NAME " + std::to_string(rng() % 5000));
    auto list = make_list(names);
    auto t0 = std::chrono::steady_clock::now();
    taxreports::sort_by_name(list);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(s, 1.0);
    // Only the sort itself is timed. This loop checks that the names rise, not how equal names are
    // arranged.
    for (std::size_t i = 1; i < list.size(); ++i) ASSERT_LE(list[i - 1].employee_name, list[i].employee_name);
}
