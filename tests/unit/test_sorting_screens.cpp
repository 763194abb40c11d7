// What the sorters show while they work: each phase's title at its place and the
// countdown at row 14, column 36 in the phases where the program shows it. The
// console here keeps a copy of the screen each time a program brings it up to date.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/context.h"
#include "datafiles/deductions.h"
#include "datafiles/record_file.h"
#include "platform/console.h"
#include "sorting/ledger_files.h"
#include "sorting/sorters.h"

namespace {

// A copy of one screen. Rows and columns count from 1, as they do on the screen, so at(14, 36, 4)
// reads rows[13] from index 35.
struct Shot {
    std::vector<std::string> rows;  // rows 1..25, 80 characters each
    std::string at(int row, int col, int width) const {
        return rows[static_cast<std::size_t>(row - 1)].substr(static_cast<std::size_t>(col - 1),
                                                              static_cast<std::size_t>(width));
    }
    // Only the blanks at the end go. Those in front stay, so a comparison also checks the column:
    // 32 blanks before a title mean it starts at column 33.
    std::string trimmed(int row) const {
        std::string s = rows[static_cast<std::size_t>(row - 1)];
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

// Stands in for the real console: no keys come in, no sound is made, and the shots pile up in the
// order the program showed them.
class RecordingConsole : public platform::Console {
public:
    std::vector<Shot> shots;
    std::string read_key(bool) override { return {}; }
    void tone(int, double) override {}
    void beep() override {}
    // Each call adds one shot, even when nothing on the screen has changed. The number of shots is
    // therefore the number of times the program brought the screen up to date, which the exact
    // comparisons below rely on.
    void flush() override {
        Shot s;
        for (int r = 1; r <= platform::screen_rows; ++r) {
            std::string row;
            for (int c = 1; c <= platform::screen_cols; ++c) row += static_cast<char>(screen_.char_at(r, c));
            s.rows.push_back(row);
        }
        shots.push_back(s);
    }
    void finish(int) override {}
    void hand_over(const std::string&) override {}
};

class SortScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test processes that run at the same time out of each other's
        // files.
        dir_ = std::filesystem::temp_directory_path() / ("sorting-screens-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        old_ = std::filesystem::current_path();
        // The tests name their files without a path, so the working directory decides where these
        // are written and sorted.
        std::filesystem::current_path(dir_);
        auto con = std::make_unique<RecordingConsole>();
        // The pointer is taken before the move, because con is null afterwards. It is good only
        // while this console stays installed.
        console_ = con.get();
        platform::set_console(std::move(con));
        common::ctx().color_normal = 7;
        // With no waiting time between updates every countdown value reaches the screen, as the
        // full lists expected below need. The setting outlives a test, and one test raises it to
        // an hour, so it is set again each time.
        sorting::Countdown::interval() = std::chrono::nanoseconds(0);
    }
    void TearDown() override {
        // Leave the directory before it is deleted, so that the process does not stand in a
        // directory that is gone.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    // Writes the records under numbers 1, 2, 3 and so on. The file takes its record length from
    // the first record, so all of them must have the same length; an empty list opens the file
    // with length 1.
    void write_records(const std::string& name, const std::vector<datafiles::Record>& records) {
        datafiles::RecordFile f(name, records.empty() ? 1 : records.front().length());
        for (std::size_t i = 0; i < records.size(); ++i) f.write(static_cast<int>(i + 1), records[i]);
    }
    // The screens a phase showed: those whose row 12 starts with `title` at `col`.
    std::vector<const Shot*> phase(int col, const std::string& title) const {
        // The pointers lead into console_->shots, so they are good only until the next shot is
        // added or the list is cleared.
        std::vector<const Shot*> out;
        for (const Shot& s : console_->shots)
            if (s.at(12, col, static_cast<int>(title.size())) == title) out.push_back(&s);
        return out;
    }
    // Gives the four characters from row 14, column 36 of each shot, blanks included, in the order
    // shown.
    static std::vector<std::string> countdowns(const std::vector<const Shot*>& shots) {
        std::vector<std::string> out;
        for (const Shot* s : shots) out.push_back(s->at(14, 36, 4));
        return out;
    }
    std::filesystem::path dir_, old_;
    RecordingConsole* console_ = nullptr;
};

// The countdown a phase of n steps shows: the title alone first, then n - i.
std::vector<std::string> counting(std::vector<int> values) {
    // The first shot of a phase has the title but no number yet, so counting({}) stands for a
    // phase that shows its title once and never counts.
    std::vector<std::string> out{"    "};
    for (int v : values) {
        std::string s = std::to_string(v);
        // Numbers stand to the right in four columns: 2 becomes three blanks and "2". A value may
        // have four digits at most, since 4 - s.size() is unsigned and would wrap.
        out.push_back(std::string(4 - s.size(), ' ') + s);
    }
    return out;
}

// Only the warrant number is set, so the records of a test differ in nothing else.
datafiles::Record expenditure(double warrant) {
    datafiles::Record r(sorting::ExpenditureRecord::length);
    r.set(sorting::ExpenditureRecord::warrant_number, warrant);
    return r;
}

}  // namespace

// Three records take two insertion steps, so the sorting phase counts 2, 1. Reading and writing
// show the title alone.
TEST_F(SortScreens, Ranker1ShowsItsCountdownOnlyWhileSorting) {
    std::vector<datafiles::Record> recs;
    for (int k : {3, 1, 2}) {
        datafiles::Record r(23);
        r.set(datafiles::Int16Field{0}, static_cast<std::int16_t>(k));
        recs.push_back(r);
    }
    write_records("AD.PA", recs);
    sorting::ranker1_sort({"RNKSEL", "AD.PA", 23, 0});

    auto reading = phase(30, "READING THE DATA FILE.");
    ASSERT_EQ(reading.size(), 1u);
    EXPECT_EQ(countdowns(reading), counting({}));
    auto sorting_phase = phase(33, "NOW SORTING");
    EXPECT_EQ(countdowns(sorting_phase), counting({2, 1}));
    EXPECT_EQ(sorting_phase.back()->trimmed(12), std::string(32, ' ') + "NOW SORTING");
    auto writing = phase(30, "WRITING THE DATA FILE.");
    EXPECT_EQ(countdowns(writing), counting({}));
    // Nothing else stands on the screen in any phase.
    for (const Shot& s : console_->shots)
        for (int row : {1, 10, 13, 15, 24, 25}) EXPECT_EQ(s.trimmed(row), "") << "row " << row;
}

TEST_F(SortScreens, Ranker2And4CountDownInAllThreePhases) {
    write_records("CHK.EXA", {expenditure(3), expenditure(1), expenditure(2)});
    sorting::ranker4_sort({"RNKSEL", "CHK.EXA", 0, 0});
    // Reading and writing count once for each record and end at 0, while sorting counts once for
    // each insertion step and ends at 1. Three records thus give 2, 1, 0 and 2, 1.
    EXPECT_EQ(countdowns(phase(28, "READING THE DATA FILE.")), counting({2, 1, 0}));
    EXPECT_EQ(countdowns(phase(33, "NOW SORTING")), counting({2, 1}));
    EXPECT_EQ(countdowns(phase(28, "WRITING THE DATA FILE.")), counting({2, 1, 0}));

    // The second sorter uses the same titles at the same columns, so shots left from the first
    // would be counted in with its own.
    console_->shots.clear();
    datafiles::Record acct(sorting::AccountRecord::length);
    write_records("REV.A", {acct, acct});
    sorting::ranker2_sort({"RNKSEL", "REV.A", 0, 0});
    EXPECT_EQ(countdowns(phase(28, "READING THE DATA FILE.")), counting({1, 0}));
    EXPECT_EQ(countdowns(phase(33, "NOW SORTING")), counting({1}));
    EXPECT_EQ(countdowns(phase(28, "WRITING THE DATA FILE.")), counting({1, 0}));
}

// Row 10 must carry the job's name in every shot of the reading phase. The reading title is looked
// for at column 28 and the writing title at column 30, and phase() finds nothing at a wrong
// column.
TEST_F(SortScreens, Ranker3NamesItsJobWhileReading) {
    std::vector<datafiles::Record> recs;
    for (int e : {2, 1}) {
        datafiles::Record r(datafiles::YtdRecord::length);
        r.set(datafiles::YtdRecord::ytd_employee, static_cast<std::int16_t>(e));
        recs.push_back(r);
    }
    write_records("DEDUCT.YTD", recs);
    sorting::ranker3_sort();
    auto reading = phase(28, "READING THE DATA FILE.");
    ASSERT_FALSE(reading.empty());
    for (const Shot* s : reading) EXPECT_EQ(s->trimmed(10), std::string(25, ' ') + "SORTING THE YTD DEDUCTIONS");
    EXPECT_EQ(countdowns(reading), counting({1, 0}));
    EXPECT_EQ(countdowns(phase(33, "NOW SORTING")), counting({1}));
    EXPECT_EQ(countdowns(phase(30, "WRITING THE DATA FILE.")), counting({1, 0}));
}

TEST_F(SortScreens, ABigFileShowsFewerCountdownsButTheLastOne) {
    // No sort takes an hour, so no value in between falls due, and only those shown regardless of
    // the time remain. For 2000 records these are 1999 and 0 while reading, 1999 and 1 while
    // sorting.
    sorting::Countdown::interval() = std::chrono::hours(1);
    std::vector<datafiles::Record> recs;
    // The warrant numbers run down from 2000 to 1, so the file starts in exactly the reverse of
    // rising order.
    for (int i = 0; i < 2000; ++i) recs.push_back(expenditure(2000 - i));
    write_records("BIG.EXA", recs);
    sorting::ranker4_sort({"RNKSEL", "BIG.EXA", 0, 0});
    // The first value of each phase and its last one; nothing in between.
    EXPECT_EQ(countdowns(phase(28, "READING THE DATA FILE.")), (std::vector<std::string>{"    ", "1999", "   0"}));
    EXPECT_EQ(countdowns(phase(33, "NOW SORTING")), (std::vector<std::string>{"    ", "1999", "   1"}));
}
