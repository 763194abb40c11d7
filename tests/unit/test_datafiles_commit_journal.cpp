// The commit of several files together: what a commit leaves, and what the start of a
// program makes of every state a stopped commit can leave behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "datafiles/commit_journal.h"
#include "platform/files.h"

using namespace datafiles;
namespace fs = std::filesystem;

namespace {

// Runs commits and recoveries on small real files, in a fresh temporary directory that is the
// working directory for the length of a test. A test lays down a starting state with put, often
// with hand-written journals and .NEW files for a commit that stopped half way. It then calls
// commit_files, settle_pending_commit or recover_pending_commit. Afterwards get compares the
// contents and names compares the whole directory, so a leftover file fails the test too.
class CommitJournal : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/commit-XXXXXX";
        dir_ = mkdtemp(templ);
        old_cwd_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        platform::close_all_files();
        // The process must leave the directory before it is removed, or the next test would start
        // from a working directory that no longer exists.
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
    }
    static void put(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
    // A missing file reads as an empty text, just like the new DEDUCT.YTD; only names() tells the
    // two apart.
    static std::string get(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(".")) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string dir_;
    fs::path old_cwd_;
};

const std::map<std::string, std::string> old_files = {{"BUDGET", "old budget"}, {"DEDUCT.YTD", "old ytd"}};
// One new text is a byte longer than the old one and the other is empty, so a cut or skipped write
// would show.
const std::map<std::string, std::string> new_files = {{"BUDGET", "new budget!"}, {"DEDUCT.YTD", ""}};

// A state word, one line per file with the temporary name, a tab and the final name, then END. The
// prepared journal differs only in the state word.
const std::string committed_journal = "COMMITTED\nBUDGET.NEW\tBUDGET\nDEDUCT.YTD.NEW\tDEDUCT.YTD\nEND\n";
const std::string prepared_journal = "PREPARED\nBUDGET.NEW\tBUDGET\nDEDUCT.YTD.NEW\tDEDUCT.YTD\nEND\n";

}  // namespace

TEST_F(CommitJournal, ACommitReplacesEveryFileAndLeavesNothingElse) {
    for (const auto& [n, b] : old_files) put(n, b);
    // Set explicitly to 0640, because with the common umask 022 a newly created file would usually
    // get 0644 and the lost access would show.
    fs::permissions("BUDGET", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    commit_files({{"BUDGET", new_files.at("BUDGET")}, {"DEDUCT.YTD", new_files.at("DEDUCT.YTD")}});
    for (const auto& [n, b] : new_files) EXPECT_EQ(get(n), b) << n;
    EXPECT_EQ(names(), (std::vector<std::string>{"BUDGET", "DEDUCT.YTD"}));
    // The new file keeps the access the old one had.
    EXPECT_EQ(fs::status("BUDGET").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The outcome turns on a whole journal that says COMMITTED and stands under the name COMMIT.JNL:
// without it the old contents stay, with it the new ones must appear. A COMMIT.JN$ does not count,
// even when its text begins with COMMITTED.
TEST_F(CommitJournal, EveryStateAStoppedCommitLeavesIsSettled) {
    struct Case {
        std::string what;
        std::map<std::string, std::string> files;  // besides the old files
        std::vector<std::string> replaced;         // old files already replaced
        PendingCommit result;
        bool posted;  // the new contents stand afterwards (else the old ones)
    } cases[] = {
        {"nothing pending", {}, {}, PendingCommit::none, false},
        {"the first journal half written", {{"COMMIT.JN$", "PREP"}}, {}, PendingCommit::discarded, false},
        {"one new file written", {{"COMMIT.JNL", prepared_journal}, {"BUDGET.NEW", "new bu"}}, {},
         PendingCommit::discarded, false},
        {"the committed journal being written",
         {{"COMMIT.JNL", prepared_journal}, {"COMMIT.JN$", "COMMITTED\nBUD"}, {"BUDGET.NEW", "new budget!"},
          {"DEDUCT.YTD.NEW", ""}},
         {}, PendingCommit::discarded, false},
        {"committed, nothing renamed yet",
         {{"COMMIT.JNL", committed_journal}, {"BUDGET.NEW", "new budget!"}, {"DEDUCT.YTD.NEW", ""}}, {},
         PendingCommit::completed, true},
        {"committed, one file renamed", {{"COMMIT.JNL", committed_journal}, {"DEDUCT.YTD.NEW", ""}}, {"BUDGET"},
         PendingCommit::completed, true},
        {"committed, every file renamed", {{"COMMIT.JNL", committed_journal}}, {"BUDGET", "DEDUCT.YTD"},
         PendingCommit::completed, true},
        // A journal is flushed whole before it gets its name, so one without its end
        // line never reached the commit point.
        {"a journal without its end line", {{"COMMIT.JNL", "COMMITTED\nBUDGET.NEW\tBUDGET\n"}}, {},
         PendingCommit::discarded, false},
    };
    for (const Case& c : cases) {
        for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        for (const auto& [n, b] : old_files) put(n, b);
        for (const auto& [n, b] : c.files) put(n, b);
        // Written after the old files so that it overrides them: a renamed file has its new bytes
        // under the final name and no .NEW file left. Settling must take that missing .NEW as work
        // already done.
        for (const std::string& n : c.replaced) put(n, new_files.at(n));
        EXPECT_EQ(settle_pending_commit(), c.result) << c.what;
        for (const auto& [n, b] : (c.posted ? new_files : old_files)) EXPECT_EQ(get(n), b) << c.what << ": " << n;
        EXPECT_EQ(names(), (std::vector<std::string>{"BUDGET", "DEDUCT.YTD"})) << c.what;
    }
}

TEST_F(CommitJournal, AStartLeavesACommitAloneWhileItsProgramHoldsTheLock) {
    for (const auto& [n, b] : old_files) put(n, b);
    put("COMMIT.JNL", committed_journal);
    put("BUDGET.NEW", "new budget!");
    put("DEDUCT.YTD.NEW", "");
    CommitLock running;  // the program that is committing
    ASSERT_TRUE(running.try_acquire());
    CommitLock second;
    EXPECT_FALSE(second.try_acquire());
    // The journal is already committed, yet nothing may be touched: the holder of the lock may
    // still be in the middle of its renames.
    recover_pending_commit();
    EXPECT_TRUE(fs::exists("COMMIT.JNL"));
    EXPECT_EQ(get("BUDGET"), "old budget");
    running.release();
    // Once that program is gone, the next start completes the commit.
    recover_pending_commit();
    for (const auto& [n, b] : new_files) EXPECT_EQ(get(n), b) << n;
    // The lock file stays behind after a recovery, but its mere presence does not hold the lock,
    // as the next line shows.
    EXPECT_EQ(names(), (std::vector<std::string>{"BUDGET", "COMMIT.LCK", "DEDUCT.YTD"}));
    EXPECT_TRUE(second.try_acquire());
}

// BUDGET is not part of the new commit, so it gets the posted text only if the committed journal
// found in the directory is carried out, not dropped or overwritten.
TEST_F(CommitJournal, ACommitFirstCompletesOneThatWasLeftUnfinished) {
    put("BUDGET", "old budget");
    put("EMPLOYEE.ACT", "old act");
    put("COMMIT.JNL", "COMMITTED\nBUDGET.NEW\tBUDGET\nEND\n");
    put("BUDGET.NEW", "posted budget");
    commit_files({{"EMPLOYEE.ACT", "new act"}});
    EXPECT_EQ(get("BUDGET"), "posted budget");
    EXPECT_EQ(get("EMPLOYEE.ACT"), "new act");
    EXPECT_EQ(names(), (std::vector<std::string>{"BUDGET", "EMPLOYEE.ACT"}));
}

TEST_F(CommitJournal, AMissingFileIsCreatedByItsCommit) {
    commit_files({{"DEDUCT.YTD", "first"}});
    EXPECT_EQ(get("DEDUCT.YTD"), "first");
    EXPECT_EQ(names(), (std::vector<std::string>{"DEDUCT.YTD"}));
}
