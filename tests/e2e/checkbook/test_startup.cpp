// CHKBOOK's start-up and dispatch: what a word that names no job and a district
// without its school record do.
#include <gtest/gtest.h>

#include "tests/e2e/checkbook/fixtures.h"

namespace {

// Empty strings at the end are dropped first, so a closing line end does not hide the last entry.
// A log without text gives an empty string, which fails the caller's comparison with a readable
// message.
std::string last_log_line(const e2e::Sandbox& box) {
    auto lines = e2e::split_lines(box.read("ERROR.LOG"));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines.empty() ? std::string() : lines.back();
}

TEST(Startup, AWordThatNamesNoJobIsErrorThirtyNine) {
    // Lower-case "register" and "PRINT-OUT " with its trailing blank are here because the word
    // must match exactly: neither case nor blanks are evened out. The empty word ends in the same
    // error.
    for (std::string word : {"LIST", "", "register", "PRINT-OUT "}) {
        SCOPED_TRACE("option word \"" + word + "\"");
        e2e::Sandbox box;
        chk::write_district(box);
        chk::install_wagemnu(box);
        e2e::RunOptions o;
        o.context_json = chk::context(box, word);
        auto r = box.run(e2e::program("CHKBOOK"), "", o);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(last_log_line(box), "04-02-1991 ERROR NUMBER 39 ON LINE 190 - CHKBOOK - ");
        EXPECT_EQ(r.last().why, "exit 1");
        EXPECT_EQ(r.last().text_at(10, 50, 31), " AN UNRECOVERABLE ERROR HAS OCC");
        // handed.json is the context WAGEMNU is started with, so its absence shows that the failed
        // run did not go back to the menu.
        EXPECT_FALSE(box.exists("handed.json"));
    }
}

TEST(Startup, MissingSchoolRecordEndsTheRunThroughTheErrorHandler) {
    struct Case {
        bool present;
        std::string log;
    };
    for (const Case& c : {Case{false, "ERROR NUMBER 53 ON LINE 110 - CHKBOOK - File was not found."},
                          Case{true, "ERROR NUMBER 62 ON LINE 110 - CHKBOOK - File error."}}) {
        e2e::Sandbox box;
        chk::write_district(box);
        // This has to follow write_district, so that SCHOOL.DAT is already empty or gone when
        // CHKBOOK starts. An empty file gives error 62, no file error 53.
        if (c.present)
            box.write("SCHOOL.DAT", "");
        else
            std::remove(box.file("SCHOOL.DAT").c_str());
        chk::install_wagemnu(box);
        e2e::RunOptions o;
        o.context_json = chk::context(box, "REGISTER");
        auto r = box.run(e2e::program("CHKBOOK"), "", o);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(last_log_line(box), "04-02-1991 " + c.log);
        // Nothing was created in the data directory on the way.
        EXPECT_EQ(box.exists("SCHOOL.DAT"), c.present);
    }
}

}  // namespace
