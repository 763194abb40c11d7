// The sorters' fast order must be exactly the order of the insertion steps they have
// always run (equal keys in the reverse of their file order), for every kind of key.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "sorting/sort_engine.h"

using sorting::insertion_steps;
using sorting::sorted_order;

namespace {

template <class Key>
void expect_same_order(const std::vector<Key>& keys, const char* what) {
    EXPECT_EQ(sorted_order(keys), insertion_steps(keys)) << what << ", " << keys.size() << " keys";
}

}  // namespace

TEST(SortOrder, SmallCasesComeOutAsTheStepsLeaveThem) {
    struct Case {
        std::vector<std::int16_t> keys;
        std::vector<int> order;  // record numbers, worked out by hand from the steps
    };
    const Case cases[] = {
        {{}, {}},
        {{7}, {1}},
        {{5, 5, 5}, {3, 2, 1}},             // A, B, C with equal keys come out C, B, A
        {{1, 2, 3}, {1, 2, 3}},
        {{3, 2, 1}, {3, 2, 1}},
        {{2, 1, 2, 1}, {4, 2, 3, 1}},
        {{-1, 0, -32768, 32767}, {3, 1, 2, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(insertion_steps(c.keys), c.order);
        EXPECT_EQ(sorted_order(c.keys), c.order);
    }
}

TEST(SortOrder, MatchesTheStepsForIntegerKeysOfEverySize) {
    std::mt19937 rng(11);
    // Sizes around the run length of the fast form (64 and more) and a large one.
    for (int n : {2, 63, 64, 65, 127, 128, 129, 1000, 4097}) {
        std::vector<std::int16_t> keys(static_cast<std::size_t>(n));
        std::uniform_int_distribution<int> few(0, 9), all(-32768, 32767);
        for (auto& k : keys) k = static_cast<std::int16_t>(few(rng));
        expect_same_order(keys, "many equal keys");
        for (auto& k : keys) k = static_cast<std::int16_t>(all(rng));
        expect_same_order(keys, "random keys");
        std::vector<std::int16_t> down(keys.size());
        for (int i = 0; i < n; ++i) down[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(n - i);
        expect_same_order(down, "reverse order");
    }
}

TEST(SortOrder, MatchesTheStepsForDoubleAndTextKeys) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> d(0, 40);
    std::vector<double> reals(700);
    for (auto& k : reals) k = d(rng) * 0.5 - 5;
    reals[10] = 0.0;
    reals[20] = -0.0;  // equal to 0.0, so it keeps its place among the zeros as an equal key
    expect_same_order(reals, "doubles");

    std::vector<sorting::TextKey> texts;
    for (int i = 0; i < 700; ++i) texts.push_back(sorting::text_key(sorting::last_characters(d(rng) - 20, 4)));
    expect_same_order(texts, "text keys");
}

TEST(SortOrder, KeysThatAreNotNumbersGiveTheStepsOrderToo) {
    // A damaged double compares false both ways; the order is still that of the steps.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> keys{3, nan, 1, 4, nan, 0, 2};
    EXPECT_EQ(sorted_order(keys), insertion_steps(keys));
}

TEST(SortOrder, ProgressHearsEveryStepInOrder) {
    std::vector<std::int16_t> keys(300);
    for (int i = 0; i < 300; ++i) keys[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 7);
    std::vector<int> heard;
    int lasts = 0;
    sorted_order<std::int16_t>(keys, [&](int remaining, bool last) {
        heard.push_back(remaining);
        if (last) {
            ++lasts;
            EXPECT_EQ(remaining, 1);
        }
    });
    ASSERT_EQ(heard.size(), 299u);
    for (int i = 1; i <= 299; ++i) EXPECT_EQ(heard[static_cast<std::size_t>(i - 1)], 300 - i);
    EXPECT_EQ(lasts, 1);
}
