// A sort never loses the file: until the new order is complete and on the disk, the
// file under its name is the old one; a TEMP.$$$ that a broken run left is discarded.
// SUITE_KILL_AFTER_WRITES=k makes a program die (SIGKILL) right after its k-th
// write to a file, as a power cut or a killed process would stop it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "datafiles/deductions.h"
#include "sorting/ledger_files.h"
#include "tests/e2e/sorting/fixtures.h"

using namespace sort_fixtures;

namespace {

struct Job {
    const char* sorter;
    std::string file;
    int length;
    std::string sort_dat;
    // Sets record i's key so that the file is in the reverse of its sorted order.
    void (*key)(Record&, int);
};

// Files of a megabyte or more: TEMP.$$$ is written in more than one block.
constexpr int records = 12000;

std::vector<Job> jobs() {
    return {
        {"RANKER1", "FUNDS.A", 88, sort_job("RNKSEL", "FUNDS.A", 88, 30),
         [](Record& r, int i) { r.set(datafiles::Int16Field{30}, static_cast<std::int16_t>(records - i)); }},
        {"RANKER2", "REV.A", sorting::AccountRecord::length, sort_job("RNKSEL", "REV.A", 0, 0),
         [](Record& r, int i) {
             // Parts of up to four digits: a fifth would be cut off in the key.
             r.set(sorting::AccountRecord::parts[0], static_cast<std::int16_t>((records - i) / 100));
             r.set(sorting::AccountRecord::parts[1], static_cast<std::int16_t>((records - i) % 100));
             r.set(sorting::AccountRecord::account_status, "A");
         }},
        {"RANKER3", "DEDUCT.YTD", datafiles::YtdRecord::length, "",
         [](Record& r, int i) {
             r.set(datafiles::YtdRecord::ytd_employee, static_cast<std::int16_t>((records - i) / 100));
             r.set(datafiles::YtdRecord::ytd_slot, static_cast<std::int16_t>((records - i) / 10 % 10));
             r.set(datafiles::YtdRecord::ytd_category, static_cast<std::int16_t>((records - i) % 10));
         }},
        {"RANKER4", "ABC.EXA", sorting::ExpenditureRecord::length, sort_job("RNKSEL", "ABC.EXA", 0, 0),
         [](Record& r, int i) { r.set(sorting::ExpenditureRecord::warrant_number, records - i); }},
    };
}

std::string unsorted(const Job& job) {
    std::string bytes;
    for (int i = 0; i < records; ++i) {
        Record r = tagged(job.length, static_cast<char>('a' + i % 26));
        job.key(r, i);
        bytes += r.bytes();
    }
    return bytes;
}

// The same records in key order: the reverse of the file.
std::string sorted(const Job& job) {
    std::string in = unsorted(job), out;
    auto len = static_cast<std::size_t>(job.length);
    for (std::size_t i = in.size(); i > 0; i -= len) out += in.substr(i - len, len);
    return out;
}

e2e::RunResult run(const e2e::Sandbox& box, const Job& job, int kill_after) {
    e2e::RunOptions o;
    o.context_json = suite_context();
    if (kill_after > 0) o.env["SUITE_KILL_AFTER_WRITES"] = std::to_string(kill_after);
    return box.run(e2e::program(job.sorter), "", o);
}

}  // namespace

TEST(SafeReplacement, AKilledSorterLeavesTheOriginalFileCompleteUnderItsName) {
    // Killed after each of its file changes in turn (the blocks of TEMP.$$$, the
    // rename), a sorter leaves under the file's name the old file until the rename and
    // the sorted one from then on, never anything in between.
    for (const Job& job : jobs()) {
        const std::string original = unsorted(job), in_order = sorted(job);
        bool finished = false;
        for (int kill_after = 1; !finished && kill_after < 10; ++kill_after) {
            SCOPED_TRACE(std::string(job.sorter) + " killed after change " + std::to_string(kill_after));
            e2e::Sandbox box;
            if (!job.sort_dat.empty()) box.write("SORT.DAT", job.sort_dat);
            box.write(job.file, original);
            auto r = run(box, job, kill_after);
            finished = r.status != 128 + SIGKILL;
            const std::string now = box.read(job.file);
            if (box.exists("TEMP.$$$")) {
                EXPECT_TRUE(now == original) << "the file changed before its replacement was complete";
                EXPECT_LE(box.read("TEMP.$$$").size(), original.size());
            } else {
                EXPECT_TRUE(now == in_order) << "the file is neither the old one nor the sorted one";
            }
            if (kill_after == 1) {
                // Killed in the middle of writing: the next run discards the half-written
                // TEMP.$$$ and sorts the file in full.
                ASSERT_FALSE(finished);
                ASSERT_TRUE(box.exists("TEMP.$$$"));
                r = run(box, job, 0);
                EXPECT_TRUE(box.read(job.file) == in_order) << "the file is not sorted";
                EXPECT_FALSE(box.exists("TEMP.$$$"));
                EXPECT_FALSE(hand_overs(r).empty());
            }
        }
        EXPECT_TRUE(finished) << job.sorter << " was still being killed after nine changes";
    }
}

TEST(SafeReplacement, ALeftoverWorkFileIsNotPartOfTheResult) {
    for (const Job& job : jobs()) {
        SCOPED_TRACE(job.sorter);
        e2e::Sandbox box;
        if (!job.sort_dat.empty()) box.write("SORT.DAT", job.sort_dat);
        box.write(job.file, unsorted(job));
        // Longer than the result, so that any of it kept would show at the end.
        box.write("TEMP.$$$", std::string(static_cast<std::size_t>(job.length) * (records + 7), 'Q'));
        run(box, job, 0);
        EXPECT_TRUE(box.read(job.file) == sorted(job)) << "the file is not sorted";
        EXPECT_FALSE(box.exists("TEMP.$$$"));
    }
}

TEST(SafeReplacement, TheSortedFileKeepsTheOldFilesPermissions) {
    // Payroll files a district keeps private stay private after a sort.
    for (const Job& job : jobs()) {
        SCOPED_TRACE(job.sorter);
        e2e::Sandbox box;
        if (!job.sort_dat.empty()) box.write("SORT.DAT", job.sort_dat);
        box.write(job.file, unsorted(job));
        ASSERT_EQ(::chmod(box.file(job.file).c_str(), 0640), 0);
        run(box, job, 0);
        EXPECT_TRUE(box.read(job.file) == sorted(job)) << "the file is not sorted";
        struct stat st;
        ASSERT_EQ(::stat(box.file(job.file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

TEST(SafeReplacement, ADiskFullWhileWritingEndsTheRunAndKeepsTheFile) {
    const Job job = jobs()[3];  // RANKER4
    e2e::Sandbox box;
    box.write("SORT.DAT", job.sort_dat);
    const std::string original = unsorted(job);
    box.write(job.file, original);
    e2e::RunOptions o;
    o.context_json = suite_context();
    o.env["SUITE_FAULTS"] = "write:1:ENOSPC";
    auto r = box.run(e2e::program(job.sorter), "", o);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(hand_overs(r).empty());
    EXPECT_TRUE(box.read(job.file) == original) << "the file changed";
    EXPECT_EQ(box.read("ERROR.LOG"), "04-02-1991 ERROR NUMBER 61 ON LINE 400 - RANKER4 - Disk is full.\r\n");
}

TEST(SafeReplacement, ARecoverableFailureIsShownAndTheStepTriedAgain) {
    struct Case {
        const char* fault;
        const char* message;
    } cases[] = {
        {"sync:1:EIO", "Disk drive problem."},      // flushing TEMP.$$$: written again from the start
        {"rename:1:EROFS", "Disk write protected."},  // putting it in the file's place
        {"write:2:EIO", "Disk drive problem."},
    };
    const Job job = jobs()[0];  // RANKER1
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        e2e::Sandbox box;
        box.write("SORT.DAT", job.sort_dat);
        box.write(job.file, unsorted(job));
        e2e::RunOptions o;
        o.context_json = suite_context();
        o.env["SUITE_FAULTS"] = c.fault;
        auto r = box.run(e2e::program(job.sorter), " ", o);
        ASSERT_FALSE(r.frames.empty());
        const std::string row25 = r.frames.front().row_text(25);
        EXPECT_NE(row25.find(c.message), std::string::npos) << row25;
        EXPECT_NE(row25.find("Press a key when ready..."), std::string::npos) << row25;
        EXPECT_TRUE(box.read(job.file) == sorted(job)) << "the file is not sorted";
        EXPECT_FALSE(box.exists("TEMP.$$$"));
        EXPECT_FALSE(box.exists("ERROR.LOG"));
        EXPECT_EQ(hand_overs(r), std::vector<std::string>{"RANKER1 -> RNKSEL"});
    }
}
