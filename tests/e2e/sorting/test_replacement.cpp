// A sort never loses the file: until the new order is complete and on the disk, the
// file under its name is the old one; a TEMP.$$$ that a broken run left is discarded.
// SUITE_KILL_AFTER_WRITES=k makes a program die (SIGKILL) right after its k-th
// write to a file, as a power cut or a killed process would stop it.
#include <gtest/gtest.h>

#include <signal.h>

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

// Files of some hundred kilobytes: TEMP.$$$ is written in several blocks.
constexpr int records = 3000;

std::vector<Job> jobs() {
    return {
        {"RANKER1", "FUNDS.A", 88, sort_job("RNKSEL", "FUNDS.A", 88, 30),
         [](Record& r, int i) { r.set(datafiles::Int16Field{30}, static_cast<std::int16_t>(records - i)); }},
        {"RANKER2", "REV.A", sorting::AccountRecord::length, sort_job("RNKSEL", "REV.A", 0, 0),
         [](Record& r, int i) {
             r.set(sorting::AccountRecord::parts[0], static_cast<std::int16_t>(records - i));
             r.set(sorting::AccountRecord::account_status, "A");
         }},
        {"RANKER3", "DEDUCT.YTD", datafiles::YtdRecord::length, "",
         [](Record& r, int i) {
             r.set(datafiles::YtdRecord::ytd_employee, static_cast<std::int16_t>((records - i) / 10));
             r.set(datafiles::YtdRecord::ytd_slot, static_cast<std::int16_t>((records - i) % 10));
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
    for (const Job& job : jobs()) {
        for (int kill_after : {1, 3}) {
            SCOPED_TRACE(std::string(job.sorter) + " killed after write " + std::to_string(kill_after));
            e2e::Sandbox box;
            if (!job.sort_dat.empty()) box.write("SORT.DAT", job.sort_dat);
            const std::string original = unsorted(job);
            box.write(job.file, original);
            auto r = run(box, job, kill_after);
            ASSERT_EQ(r.status, 128 + SIGKILL) << r.err;
            EXPECT_TRUE(box.read(job.file) == original) << "the file changed";
            // The work file stands half written.
            ASSERT_TRUE(box.exists("TEMP.$$$"));
            EXPECT_GT(box.read("TEMP.$$$").size(), 0u);
            EXPECT_LT(box.read("TEMP.$$$").size(), original.size());

            // The next run discards it and sorts the file in full.
            r = run(box, job, 0);
            EXPECT_TRUE(box.read(job.file) == sorted(job)) << "the file is not sorted";
            EXPECT_FALSE(box.exists("TEMP.$$$"));
            EXPECT_FALSE(hand_overs(r).empty());
        }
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
