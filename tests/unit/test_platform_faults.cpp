/*
 * Makes file operations fail, or the whole process die, at a chosen point, and checks which code
 * or which disk state results. The settings come from environment variables, so each case runs
 * inside EXPECT_EXIT: the child sets its variable before its first file call, does the work and
 * answers through its exit status or the signal that kills it. The parent sees only that end and
 * what is left on disk, then removes its scratch directory.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/errors.h"
#include "platform/files.h"

using namespace platform;

namespace {
std::string scratch() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/faults-XXXXXX";
    return mkdtemp(templ);
}
// Runs in a fresh copy of the test binary, so the settings are read anew.
int code_of_third_write(const std::string& dir) {
    File f(dir + "/F", OpenMode::read_write_create);
    char b = 'x';
    try {
        // Offsets 0 and 1 succeed; the write at i = 2 is the third and must throw. A size of 2
        // afterwards shows that the failed write added nothing to the file.
        for (int i = 0; i < 5; ++i) f.write_at(static_cast<std::uint64_t>(i), &b, 1);
    } catch (const SuiteError& e) {
        return e.code() == 61 && f.size() == 2 ? 0 : 1;
    }
    // None of the five writes threw; 2 keeps this apart from a wrong code or size, which gives 1.
    return 2;
}
}  // namespace

class Faults : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Faults, TheKthWriteFailsWithTheChosenErrno) {
    std::string dir = scratch();
    EXPECT_EXIT(
        {
            setenv("SUITE_FAULTS", "write:3:ENOSPC", 1);
            std::exit(code_of_third_write(dir));
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(dir);
}

TEST_F(Faults, OpenAndRenameFaultsMapToTheirCodes) {
    std::string dir = scratch();
    EXPECT_EXIT(
        {
            setenv("SUITE_FAULTS", "open:1:EROFS,rename:1:EIO", 1);
            int got = 0;
            try {
                // This is open number 1 and must fail with 70. The same open below is number 2, so
                // it succeeds and creates the file to rename.
                File f(dir + "/A", OpenMode::append);
            } catch (const SuiteError& e) {
                got += e.code() == 70;
            }
            File f(dir + "/A", OpenMode::append);
            try {
                rename_file(dir + "/A", dir + "/B");
            } catch (const SuiteError& e) {
                got += e.code() == 57;
            }
            rename_file(dir + "/A", dir + "/B");  // the fault happens once
            std::exit(got == 2 && file_exists(dir + "/B") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(dir);
}

TEST_F(Faults, TheProcessDiesAfterTheKthChange) {
    // The death test runs in a fresh copy of this binary: it must find the same directory.
    const char* given = getenv("FAULTS_TEST_DIR");
    // The parent finds the variable unset, makes the directory and exports its name; the child
    // runs this body again, inherits the name and writes F where the parent measures it.
    std::string dir = given ? given : scratch();
    setenv("FAULTS_TEST_DIR", dir.c_str(), 1);
    EXPECT_EXIT(
        {
            setenv("SUITE_KILL_AFTER_WRITES", "2", 1);
            File f(dir + "/F", OpenMode::read_write_create);
            f.write_at(0, "a", 1);
            f.write_at(1, "b", 1);
            f.write_at(2, "c", 1);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // "a" and "b" landed and "c" did not, so creating F does not count as a change.
    EXPECT_EQ(std::filesystem::file_size(dir + "/F"), 2u);
    // Without this, a repeated run in the same process would take up the directory removed below.
    unsetenv("FAULTS_TEST_DIR");
    std::filesystem::remove_all(dir);
}

TEST_F(Faults, AWriteProtectedFileIsReadAndItsWriteTriedAgainOnceTheProtectionIsGone) {
    std::string dir = scratch();
    EXPECT_EXIT(
        {
            // The read-write open is refused, so the file is read only; the first write
            // is refused too (the disk is still protected), the second goes through.
            setenv("SUITE_FAULTS", "open:2:EACCES,open:3:EROFS", 1);
            {
                File seed(dir + "/BUDGET", OpenMode::write_truncate);  // open 1
                seed.append("abc");
            }
            File f(dir + "/BUDGET", OpenMode::read_write_create);
            char buf[3];
            int ok = f.read_at(0, buf, 3) == 3 && std::string(buf, 3) == "abc";
            try {
                // ok must reach 3: one for the first read, one for code 70 here, one for "Xbc"
                // after the retry. A write that does not throw leaves it at 2 at most.
                f.write_at(0, "X", 1);
            } catch (const SuiteError& e) {
                ok += e.code() == 70;
            }
            f.write_at(0, "X", 1);
            f.read_at(0, buf, 3);
            ok += std::string(buf, 3) == "Xbc";
            std::exit(ok == 3 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(dir);
}
