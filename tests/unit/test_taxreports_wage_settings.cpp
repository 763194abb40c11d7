/*
 * Checks how the wage settings are read from and written to UNERATE.DAT in the program directory.
 * Each test gets a new directory and points the shared context at it, since the functions under
 * test are given only the settings and find the file through that context. The tests write raw
 * text and read it into settings, write settings and compare the raw text, and do both in turn to
 * see that the values survive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "common/context.h"
#include "taxreports/wage_settings.h"

namespace fs = std::filesystem;
using taxreports::WageSettings;

namespace {

class WageSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // A random number in the name keeps this directory apart from those of other tests and
        // runs.
        dir_ = fs::temp_directory_path() / ("taxsum-unerate-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        // The path is given with a slash at its end, here and in the test of the missing
        // directory.
        common::ctx().program_dir = dir_.string() + "/";
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& content) {
        std::ofstream(dir_ / "UNERATE.DAT", std::ios::binary) << content;
    }
    // Returns the bytes as they stand in the file, line ends included, or an empty string when the
    // file cannot be opened.
    std::string content() {
        std::ifstream in(dir_ / "UNERATE.DAT", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

// The comparisons are exact, the float ones too: .035 in the file must give the same float as the
// literal 0.035f.
void expect_settings(const WageSettings& w, double max, int flag, int weeks, float rate, float schools) {
    EXPECT_EQ(w.maximum_wages, max);
    EXPECT_EQ(w.weeks_flag, flag);
    EXPECT_EQ(w.weeks_worked, weeks);
    EXPECT_EQ(w.rate, rate);
    EXPECT_EQ(w.schools, schools);
}

}  // namespace

TEST_F(WageSettingsFile, ReadingTakesWhatTheFileGivesAndDefaultsTheRest) {
    struct Case {
        std::string content;
        double max;
        int flag, weeks;
        float rate, schools;
    };
    // Values are taken in order, whether commas or line ends part them, and those the file lacks
    // get their defaults: "5000,1" sets the maximum and the flag and leaves 0 weeks, a rate of .04
    // and 0 schools.
    const Case cases[] = {
        {"250000.5,1,12,.035,2\r\n", 250000.5, 1, 12, 0.035f, 2},
        {"1\r\n1\r\n3\r\n.05\r\n1\r\n", 1, 1, 3, 0.05f, 1},  // line ends separate too
        {"5000,1\r\n", 5000, 1, 0, 0.04f, 0},                // a short file
        {"", 100000, 0, 0, 0.04f, 0},
    };
    for (const Case& c : cases) {
        write(c.content);
        WageSettings w;
        w.maximum_wages = 7;  // reading starts from the defaults, not from what was held
        taxreports::read_wage_settings(w);
        SCOPED_TRACE(c.content);
        expect_settings(w, c.max, c.flag, c.weeks, c.rate, c.schools);
    }
}

TEST_F(WageSettingsFile, AMissingFileGivesTheDefaultsAndWritingMakesOnePlainLine) {
    WageSettings w;
    taxreports::read_wage_settings(w);
    expect_settings(w, 100000, 0, 0, 0.04f, 0);
    EXPECT_FALSE(fs::exists(dir_ / "UNERATE.DAT"));  // reading does not create it
    taxreports::write_wage_settings(w);
    // The rate is written without a zero before the point, and the line ends in carriage return
    // and line feed.
    EXPECT_EQ(content(), "100000,0,0,.04,0\r\n");
    w.maximum_wages = 999999.99;
    w.weeks_flag = 1;
    w.weeks_worked = 17;
    w.rate = 0.0275f;
    w.schools = 2;
    taxreports::write_wage_settings(w);
    // The rate is held as a float, yet the text must be the short .0275 and not the longer decimal
    // expansion of the nearest float.
    EXPECT_EQ(content(), "999999.99,1,17,.0275,2\r\n");
    WageSettings back;
    taxreports::read_wage_settings(back);
    expect_settings(back, 999999.99, 1, 17, 0.0275f, 2);
}

TEST_F(WageSettingsFile, AProgramDirectoryThatCannotBeWrittenIsPassedOverSilently) {
    // The directory "missing" is never made, so there is no place to write the file and nothing to
    // read afterwards.
    common::ctx().program_dir = (dir_ / "missing" / "").string();
    WageSettings w;
    // A rate other than the default shows that the read below really puts the defaults back.
    w.rate = 0.5f;
    taxreports::write_wage_settings(w);  // no error reaches the caller
    taxreports::read_wage_settings(w);
    expect_settings(w, 100000, 0, 0, 0.04f, 0);
}
