// The data tool's load under faults and kills: each open, read, write, sync and rename
// of a load fails in turn, and the load is killed after each of its file changes; the
// file is always the old one or the whole new one, never a part of either.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>

#include "tests/e2e/harness.h"

namespace {

const std::string old_budget(25 * 3, 'o');
// Two BUDGET records as JSON lines.
const std::string new_lines = "{\"fund\": 7, \"budget_school\": \"E\"}\n{\"fund\": 8, \"posted_expenditure\": 12.5}\n";

e2e::RunResult load(const e2e::Sandbox& box, const std::map<std::string, std::string>& env) {
    box.write("new.jsonl", new_lines);
    e2e::RunOptions o;
    o.args = {"load", "BUDGET", "new.jsonl"};
    o.env = env;
    o.env["SUITE_FAULTS_PROGRAM"] = "suitedata";
    return box.run(e2e::program("suitedata"), "", o);
}

TEST(DataToolLoad, EveryFailureLeavesTheOldFileOrTheWholeNewOne) {
    e2e::Sandbox clean;
    clean.write("BUDGET", old_budget);
    ASSERT_EQ(load(clean, {}).status, 0);
    const std::string loaded = clean.read("BUDGET");
    ASSERT_EQ(loaded.size(), 50u);

    int faults = 0;
    for (const char* op : {"open", "read", "write", "sync", "rename"}) {
        for (int k = 1; k <= 20; ++k) {
            SCOPED_TRACE(std::string(op) + ":" + std::to_string(k));
            e2e::Sandbox box, logs;
            box.write("BUDGET", old_budget);
            auto r = load(box, {{"SUITE_FAULTS", std::string(op) + ":" + std::to_string(k) + ":EIO"},
                                {"SUITE_FAULTS_LOG", logs.file("faults.log")}});
            if (!logs.exists("faults.log")) break;
            ++faults;
            const std::string now = box.read("BUDGET");
            EXPECT_TRUE(now == old_budget || now == loaded) << "BUDGET is neither the old file nor the new one";
            // A load that failed says so and ends with status 1.
            if (now == old_budget) {
                EXPECT_EQ(r.status, 1) << r.err;
            }
        }
    }
    EXPECT_GT(faults, 3);

    int kills = 0;
    for (int k = 1; k <= 20; ++k) {
        SCOPED_TRACE("killed after change " + std::to_string(k));
        e2e::Sandbox box;
        box.write("BUDGET", old_budget);
        auto r = load(box, {{"SUITE_KILL_AFTER_WRITES", std::to_string(k)}});
        if (r.status != 128 + SIGKILL) break;
        ++kills;
        const std::string now = box.read("BUDGET");
        EXPECT_TRUE(now == old_budget || now == loaded) << "BUDGET is neither the old file nor the new one";
    }
    EXPECT_GT(kills, 0);
    if (const char* path = std::getenv("SUITE_FAULT_FIGURES"))
        std::ofstream(path, std::ios::app) << "suitedata load: " << faults << " faults, killed after each of its " << kills
                                           << " file changes\n";
}

}  // namespace
