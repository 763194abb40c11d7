// RNKSEL end to end: the menu, the sort job each choice writes into SORT.DAT, and the
// hand-over to the sorter or to another menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/sort_control.h"
#include "tests/e2e/sorting/fixtures.h"

using namespace sort_fixtures;

namespace {

std::string passinfo_with_stem(const std::string& stem) {
    Record r(datafiles::PassInfoRecord::length);
    r.set(datafiles::PassInfoRecord::ledger_stem, stem);
    return r.bytes();
}

std::string q(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

TEST(Rnksel, EachSortChoiceWritesItsJobAndStartsTheSorter) {
    struct Case {
        std::string key, code, stem;
        std::string file;
        int length, offset;
        std::string sorter;
    };
    const Case cases[] = {
        {"A", "1", "ABC", "ABC.EX1", 0, 0, "RANKER4"},  {"B", "1", "ABC", "ABC.RE1", 55, 20, "RANKER1"},
        {"C", "1", "ABC", "VOID.EX1", 78, 16, "RANKER1"}, {"D", "1", "ABC", "ENCUMB.1", 78, 64, "RANKER1"},
        {"E", "1", "ABC", "FUNDS.1", 88, 30, "RANKER1"}, {"F", "1", "ABC", "AD.P1", 23, 0, "RANKER1"},
        {"G", "1", "ABC", "AD.F1", 23, 0, "RANKER1"},   {"H", "1", "ABC", "AD.O1", 23, 0, "RANKER1"},
        {"I", "1", "ABC", "AD.S1", 23, 0, "RANKER1"},
        // Without a school code the names stand as they are.
        {"A", "", "XYZ", "XYZ.EX", 0, 0, "RANKER4"},    {"C", "", "XYZ", "VOID.EX", 78, 16, "RANKER1"},
        {"E", "", "XYZ", "FUNDS.", 88, 30, "RANKER1"},
        // Chosen with the arrow keys and Enter instead of the letter.
        {"{Down}{Down}{Enter}", "1", "ABC", "VOID.EX1", 78, 16, "RANKER1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " with code '" + c.code + "'");
        e2e::Sandbox box;
        box.write(datafiles::passinfo_file_name(c.code), passinfo_with_stem(c.stem));
        // Whatever an earlier job left in SORT.DAT is overwritten, the unused fields too.
        box.write("SORT.DAT", std::string(24, 'x'));
        e2e::RunOptions o;
        o.context_json = suite_context({{"current_school_code", q(c.code)}});
        auto r = box.run(e2e::program("RNKSEL"), c.key, o);
        EXPECT_EQ(box.read("SORT.DAT"), sort_job("RNKSEL", c.file, c.length, c.offset));
        // The sorter sorts and hands back to RNKSEL, which waits at its menu again.
        EXPECT_EQ(hand_overs(r), (std::vector<std::string>{"RNKSEL -> " + c.sorter, c.sorter + " -> RNKSEL"}));
        EXPECT_EQ(r.status, 3) << r.err;
    }
}

TEST(Rnksel, TheLastFourChoicesLeaveForTheirMenusWithoutAJob) {
    const std::pair<const char*, const char*> cases[] = {
        {"J", "OPTSMNU"}, {"K", "ENTMN"}, {"L", "PRNMN"}, {"Z", "LEDGMNU"}, {"z", "LEDGMNU"}, {"{End}{Enter}", "LEDGMNU"}};
    for (const auto& [key, menu] : cases) {
        SCOPED_TRACE(key);
        e2e::Sandbox box;
        box.write("SORT.DAT", sort_job("OTHER", "KEEP.ME", 11, 3));
        e2e::RunOptions o;
        o.context_json = suite_context({{"current_school_code", q("1")}});
        auto r = box.run(e2e::program("RNKSEL"), key, o);
        EXPECT_EQ(hand_overs(r), std::vector<std::string>{std::string("RNKSEL -> ") + menu});
        // The menu started and waits for a key.
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(r.last().program, menu);
        EXPECT_EQ(box.read("SORT.DAT"), sort_job("OTHER", "KEEP.ME", 11, 3));
    }
}

TEST(Rnksel, ShowsTheMenuAndIgnoresM) {
    e2e::Sandbox box;
    e2e::RunOptions o;
    o.context_json = suite_context({{"current_school_code", q("1")}, {"title_suffix", q("- HIGH SCHOOL")}});
    auto r = box.run(e2e::program("RNKSEL"), "M", o);
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(hand_overs(r).empty());
    EXPECT_FALSE(box.exists("SORT.DAT"));
    ASSERT_GE(r.frames.size(), 2u);
    // After "M" the menu waits again, unchanged, with the mark still on the first item.
    const e2e::Frame& after = r.frames[1];
    EXPECT_EQ(after.why, "key 2");
    const std::vector<std::pair<int, std::string>> rows{
        {2, std::string(26, ' ') + "SORT OPTIONS   - HIGH SCHOOL"},
        {4, std::string(25, ' ') + "A - Expenditures by warrant number"},
        {5, std::string(25, ' ') + "B - Revenues by revenue number"},
        {6, std::string(25, ' ') + "C - Voids by check number"},
        {7, std::string(25, ' ') + "D - Encumbrances by PO number"},
        {8, std::string(25, ' ') + "E - Funds by fund number"},
        {9, std::string(25, ' ') + "F - Programs by number"},
        {10, std::string(25, ' ') + "G - Functions by number"},
        {11, std::string(25, ' ') + "H - Objects by number"},
        {12, std::string(25, ' ') + "I - Sources by number"},
        {13, ""},
        {14, std::string(25, ' ') + "J - Go to the Setup menu"},
        {15, std::string(25, ' ') + "K - Go to the Input menu"},
        {16, std::string(25, ' ') + "L - Go to the Output menu"},
        {17, ""},
        {18, std::string(25, ' ') + "Z - End Sort Options"},
        {19, ""},
        {20, std::string(11, ' ') + "Select your choice by pressing a letter key or use the"},
        {21, std::string(8, ' ') + "arrow keys and press <enter> when the correct one is marked."},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(after.row_text(row), text) << "row " << row;
    EXPECT_EQ(after.row, 4);
    EXPECT_EQ(after.col, 26);
}
