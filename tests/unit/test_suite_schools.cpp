// MAINMNU's school table, read from SCHOOLS.TXT of the data directory: the corner tag,
// the title suffix, then one "code,name" line per school.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/context.h"
#include "suite/standins.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory of its own as the working directory and a fresh shared
// context.
class Schools : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char templ[] = "/tmp/schools-test-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir = templ;
        old = fs::current_path();
        fs::current_path(dir);
        // The context is shared by the whole process; without the reset a school table loaded by
        // one test would still be there in the next.
        common::ctx() = common::SharedContext{};
    }
    void TearDown() override {
        fs::current_path(old);
        fs::remove_all(dir);
    }
    // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end of
    // the statement, so the file is complete before it is loaded.
    void write(const std::string& text) { std::ofstream(dir / "SCHOOLS.TXT", std::ios::binary) << text; }
    fs::path dir, old;
};

TEST_F(Schools, OneLinePerSchoolAtMostFive) {
    // Six schools, a blank line and a blank after a comma. The blank line makes no entry, the name
    // loses its leading blank, and D, the sixth school, is left out.
    write("PAY\r\nFY 1990-91\r\nE,EAST ELEMENTARY\r\n\r\nH, LAKEVIEW HIGH\r\nA,A\r\nB,B\r\nC,C\r\nD,D\r\n");
    common::ctx().current_school_code = "H";
    suite::load_schools();
    const auto& c = common::ctx();
    EXPECT_EQ(c.corner_tag, "PAY");
    EXPECT_EQ(c.title_suffix, "FY 1990-91");
    ASSERT_EQ(c.school_count, 5);
    EXPECT_EQ(c.school_table[1].school_code, "E");
    EXPECT_EQ(c.school_table[1].school_name, "EAST ELEMENTARY");
    EXPECT_EQ(c.school_table[2].school_code, "H");
    EXPECT_EQ(c.school_table[2].school_name, "LAKEVIEW HIGH");
    EXPECT_EQ(c.school_table[5].school_code, "C");
    // Schools are numbered from 1; entry 0 stays as it was made.
    EXPECT_EQ(c.school_table[0], common::SchoolEntry{});
    EXPECT_EQ(c.current_school_code, "H");  // still in the table: it stays
}

TEST_F(Schools, ALineWithoutANameTakesNothingFromTheNextLine) {
    // The line "E" has no comma. Its name must come out empty, and "H,HIGH" must still be a school
    // of its own.
    write("PAY\r\nFY\r\nE\r\nH,HIGH\r\n");
    common::ctx().current_school_code = "X";
    suite::load_schools();
    const auto& c = common::ctx();
    ASSERT_EQ(c.school_count, 2);
    EXPECT_EQ(c.school_table[1].school_code, "E");
    EXPECT_EQ(c.school_table[1].school_name, "");
    EXPECT_EQ(c.school_table[2].school_code, "H");
    EXPECT_EQ(c.school_table[2].school_name, "HIGH");
    EXPECT_EQ(c.current_school_code, "E");  // no longer in the table: the first school
}

}  // namespace
