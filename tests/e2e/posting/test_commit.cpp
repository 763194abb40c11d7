// A posting changes its four files together or not at all: killed after any file change,
// out of disk space at any write of the commit, or refused because another ROLLUP holds
// the data directory, the files are either as before the posting or as after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files.h"
#include "tests/e2e/posting/district.h"

using namespace post;

namespace {

e2e::RunResult run_rollup(const e2e::Sandbox& box, const std::string& keys, std::map<std::string, std::string> env = {}) {
    e2e::RunOptions o;
    o.context_json = context();
    o.env = std::move(env);
    return box.run(e2e::program("ROLLUP"), keys, o);
}

// A new start of a program of the suite in the directory.
e2e::RunResult restart(const e2e::Sandbox& box) {
    e2e::RunOptions o;
    o.context_json = context();
    return box.run(e2e::test_program("posting_restart_probe"), "", o);
}

const std::vector<std::string> data_files = {"BUDGET",       "DEDCONT.CAT",  "DEDUCT.YTD",
                                             "EMPLOYEE.ACT", "EMPLOYEE.DAT", "EMPLOYEE.DED"};

std::vector<std::string> with(std::vector<std::string> names, const std::vector<std::string>& more) {
    names.insert(names.end(), more.begin(), more.end());
    std::sort(names.begin(), names.end());
    return names;
}

bool handed_over(const e2e::RunResult& r) { return r.find("exec") != nullptr; }

// Runs `program` in the sandbox as a user who is not the superuser (who may read and
// write any file), so that the access the installation gave a file counts.
e2e::RunResult run_as_user(const e2e::Sandbox& box, std::string program, const std::string& keys) {
    e2e::RunOptions o;
    o.context_json = context();
    if (::geteuid() == 0) {
        o.args = {"--reuid=65534", "--regid=65534", "--clear-groups", program};
        program = "/usr/bin/setpriv";
    }
    return box.run(program, keys, o);
}

}  // namespace

TEST(Commit, KilledAfterAnyFileChangeTheFilesAreAsBeforeOrAsAfter) {
    District before = april_district(), after = april_district();
    post_april(after);
    int old_outcomes = 0, new_outcomes = 0, killed = 0;
    for (int k = 1; k <= 40; ++k) {
        e2e::Sandbox box;
        before.write(box);
        auto r = run_rollup(box, rollup_keys_april, {{"SUITE_KILL_AFTER_WRITES", std::to_string(k)}});
        if (r.status != 128 + 9) {
            // The posting has fewer changes than k: it ran to its end.
            EXPECT_TRUE(handed_over(r)) << "k = " << k << ": " << r.err;
            EXPECT_TRUE(has_files(box, after)) << "k = " << k;
            break;
        }
        ++killed;
        auto again = restart(box);
        EXPECT_EQ(again.status, 0) << again.err;
        bool is_old = has_files(box, before), is_new = has_files(box, after);
        EXPECT_TRUE(is_old || is_new) << "killed after change " << k << ": the files are in between";
        old_outcomes += is_old;
        new_outcomes += is_new;
        EXPECT_EQ(directory_names(box), with(data_files, {"COMMIT.LCK"})) << "k = " << k;
        EXPECT_FALSE(box.exists("ERROR.LOG"));
    }
    // Stops before the commit point and after it both happened.
    EXPECT_GE(killed, 8);
    EXPECT_GE(old_outcomes, 3);
    EXPECT_GE(new_outcomes, 3);
}

TEST(Commit, ROLLUPItselfCompletesACommitThatWasStoppedAfterItsCommitPoint) {
    District before = april_district(), after = april_district();
    post_april(after);
    e2e::Sandbox box;
    before.write(box);
    // Changes: journal, its rename, four new files, the committed journal, its rename,
    // then the first of the four renames.
    auto killed = run_rollup(box, rollup_keys_april, {{"SUITE_KILL_AFTER_WRITES", "9"}});
    ASSERT_EQ(killed.status, 128 + 9);
    EXPECT_TRUE(box.exists("COMMIT.JNL"));
    EXPECT_FALSE(has_files(box, before));
    EXPECT_FALSE(has_files(box, after));
    // The next ROLLUP finds the posting done; quitting it changes nothing more.
    auto r = run_rollup(box, "{Enter}Q");
    EXPECT_TRUE(handed_over(r)) << r.log;
    expect_files(box, after, "after the stopped commit was completed");
    EXPECT_EQ(directory_names(box), with(data_files, {"COMMIT.LCK"}));
}

TEST(Commit, AFullDiskDuringTheCommitIsLoggedAndLeavesTheOldFiles) {
    District before = april_district(), after = april_district();
    post_april(after);
    int failed = 0;
    for (int k = 1; k <= 20; ++k) {
        e2e::Sandbox box;
        before.write(box);
        auto r = run_rollup(box, rollup_keys_april, {{"SUITE_FAULTS", "write:" + std::to_string(k) + ":ENOSPC"}});
        if (r.status != 1) {
            EXPECT_TRUE(handed_over(r)) << "k = " << k << ": " << r.err;
            EXPECT_TRUE(has_files(box, after)) << "k = " << k;
            break;
        }
        ++failed;
        EXPECT_EQ(box.read("ERROR.LOG"), "04-02-1991 ERROR NUMBER 61 ON LINE 430 - ROLLUP - Disk is full.\r\n")
            << "k = " << k;
        EXPECT_EQ(r.last().row_text(14), "ERROR NUMBER 61 ON LINE 430 - ROLLUP - Disk is full.");
        // The new files are gone at once, so that the space they took is free again.
        EXPECT_EQ(directory_names(box), with(data_files, {"COMMIT.LCK", "ERROR.LOG"})) << "k = " << k;
        expect_files(box, before, "disk full at write " + std::to_string(k));
    }
    EXPECT_EQ(failed, 6);  // the journal, the four files, the committed journal
}

TEST(Commit, ADiskProblemDuringTheCommitIsShownAndTheCommitTriedAgain) {
    District before = april_district(), after = april_district();
    post_april(after);
    e2e::Sandbox box;
    before.write(box);
    // The second write is the first new file.
    auto r = run_rollup(box, rollup_keys_april + "x", {{"SUITE_FAULTS", "write:2:EIO"}});
    const e2e::Frame* problem = nullptr;
    for (const auto& f : r.frames)
        if (f.program == "ROLLUP" && f.row_text(25).find("Disk drive problem.") != std::string::npos) problem = &f;
    ASSERT_NE(problem, nullptr) << r.log;
    // The screen of the budget update: the last employee's message was blanked.
    EXPECT_EQ(problem->row_text(5), "    EMPLOYEE #  5  OUT OF  5");
    for (int row = 10; row <= 14; ++row) EXPECT_EQ(problem->row_text(row), "") << "row " << row;
    EXPECT_EQ(problem->row_text(15), "     UPDATING ACCOUNT BUDGETS");
    EXPECT_TRUE(handed_over(r)) << r.log;
    expect_files(box, after, "after the commit was tried again");
    EXPECT_FALSE(box.exists("ERROR.LOG"));
    EXPECT_EQ(directory_names(box), with(data_files, {"COMMIT.LCK"}));
}

TEST(Commit, ASecondROLLUPIsRefusedWhileOneHoldsTheDirectory) {
    District d = april_district();
    e2e::Sandbox box;
    d.write(box);
    // Another station's ROLLUP holds the commit lock.
    platform::File other(box.file("COMMIT.LCK"), platform::OpenMode::read_write_create);
    ASSERT_TRUE(other.try_lock());
    auto r = run_rollup(box, "x" + rollup_keys_april);
    ASSERT_GE(r.frames.size(), 2u) << r.log;
    const e2e::Frame& busy = r.frames[0];
    EXPECT_EQ(busy.program, "ROLLUP");
    EXPECT_EQ(busy.row_text(10), "     THE PAYROLL IS BEING POSTED AT ANOTHER STATION.");
    EXPECT_EQ(busy.row_text(12), "  NOTHING HAS BEEN CHANGED.  TRY AGAIN WHEN THAT POSTING IS DONE.");
    EXPECT_EQ(busy.row_text(14), "  PRESS A KEY TO RETURN TO THE MENU");
    EXPECT_EQ(r.frames[1].why, "exec WAGEMNU");
    expect_files(box, d, "after the refusal");
    other.close();
    // With the lock free again the posting goes ahead.
    auto again = run_rollup(box, rollup_keys_april);
    EXPECT_TRUE(handed_over(again));
    District after = april_district();
    post_april(after);
    expect_files(box, after, "after the lock was free");
}

TEST(Commit, AFileThatMayNotBeWrittenIsDiskWriteProtectedAndKeepsItsContent) {
    // The posting writes EMPLOYEE.ACT; an installation that made it read-only gets
    // "Disk write protected." and its files as they were, as a write of the record
    // would.
    District d = april_district();
    e2e::Sandbox box;
    d.write(box);
    namespace fs = std::filesystem;
    fs::permissions(box.path(), fs::perms::all);
    for (const std::string& name : data_files)
        fs::permissions(box.file(name), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                            fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    fs::permissions(box.file("EMPLOYEE.ACT"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto r = run_as_user(box, e2e::program("ROLLUP"), rollup_keys_april);
    const e2e::Frame* problem = nullptr;
    for (const auto& f : r.frames)
        if (f.program == "ROLLUP" && f.row_text(25).find("Disk write protected.") != std::string::npos) problem = &f;
    ASSERT_NE(problem, nullptr) << r.log << r.err;
    EXPECT_FALSE(handed_over(r));
    expect_files(box, d, "with EMPLOYEE.ACT read-only");
    EXPECT_EQ(directory_names(box), with(data_files, {"COMMIT.LCK"}));
}

TEST(Commit, AJournalThatCannotBeReadIsKeptUntilItCan) {
    // A committed journal that a start cannot read (here: one this user may not read) is
    // an error of that start; taken for a torn journal and deleted, it would leave the
    // files renamed so far posted and the others not, with nothing to finish them.
    District before = april_district(), after = april_district();
    post_april(after);
    e2e::Sandbox box;
    before.write(box);
    auto killed = run_rollup(box, rollup_keys_april, {{"SUITE_KILL_AFTER_WRITES", "9"}});  // after the first rename
    ASSERT_EQ(killed.status, 128 + 9);
    ASSERT_TRUE(box.exists("COMMIT.JNL"));
    namespace fs = std::filesystem;
    fs::permissions(box.path(), fs::perms::all);
    fs::permissions(box.file("COMMIT.JNL"), fs::perms::none);
    auto unreadable = run_as_user(box, e2e::test_program("posting_restart_probe"), "");
    EXPECT_NE(unreadable.status, 0) << unreadable.err;
    ASSERT_TRUE(box.exists("COMMIT.JNL")) << "the journal was taken for a torn one";
    fs::permissions(box.file("COMMIT.JNL"), fs::perms::owner_read | fs::perms::owner_write);
    auto again = restart(box);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(has_files(box, after)) << "the stopped commit was not completed";
    EXPECT_FALSE(box.exists("COMMIT.JNL"));
}
