// ROLLUP's start: the files it posts from are the ones a stopped commit leaves once it
// is settled, also when that commit was left by another station's ROLLUP that ended
// after this program's start looked for one and before it took the commit lock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "datafiles/employee.h"
#include "platform/files.h"
#include "posting/rollup.h"
#include "tests/unit/console_fixture.h"

namespace fs = std::filesystem;

namespace {

void put(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

}  // namespace

TEST(RollupStart, ACommitLeftBeforeTheLockWasTakenIsSettledBeforeTheFilesAreRead) {
    char templ[] = "/tmp/rollup-start-XXXXXX";
    const std::string dir = mkdtemp(templ);
    const fs::path old_cwd = fs::current_path();
    fs::current_path(dir);
    testing_support::use_script("");
    testing_support::set_test_colors();

    const std::string old_accounts(datafiles::PayAccountRecord::length, 'o');
    const std::string posted_accounts(datafiles::PayAccountRecord::length, 'n');
    put("EMPLOYEE.ACT", old_accounts);
    put("EMPLOYEE.ACT.1.NEW", posted_accounts);
    put("COMMIT.JNL", "COMMITTED\nEMPLOYEE.ACT.1.NEW\tEMPLOYEE.ACT\nEND\n");

    posting::Rollup r;
    ASSERT_TRUE(posting::start_up(r));
    EXPECT_EQ(r.accounts.read(1).bytes(), posted_accounts);
    EXPECT_FALSE(fs::exists("COMMIT.JNL"));
    EXPECT_FALSE(fs::exists("EMPLOYEE.ACT.1.NEW"));

    platform::close_all_files();
    fs::current_path(old_cwd);
    fs::remove_all(dir);
}
