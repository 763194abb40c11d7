// The size a large district reaches: 999 employees with three pay accounts of 15
// deductions each (DEDUCT.YTD, at most 32767 records, holds those of two of them; the
// third account's lookups find nothing). A quarterly report over all of them to a disk
// file must stay well under a second.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "tests/e2e/harness.h"
#include "tests/e2e/taxreports/district.h"

using namespace e2e;

TEST(TaxSumSpeed, AQuarterOf999EmployeesWith45DeductionsEach) {
    taxfix::District d;
    for (int c = 1; c <= 15; ++c) d.categories.push_back({"SOCIAL SECURITY " + std::to_string(c), 3, "0", 6.2f, 6.2f});
    for (int e = 1; e <= 999; ++e) {
        char name[26], ssn[12];
        std::snprintf(name, sizeof name, "EMPLOYEE %05d", (e * 7919) % 1000);
        std::snprintf(ssn, sizeof ssn, "100-00-%04d", e);
        taxfix::Employee emp{name, ssn, "P", {}};
        for (int slot = 1; slot <= 3; ++slot) {
            taxfix::Account a{slot, slot == 2 ? "H" : "E", 1000.0 * slot, {}, slot != 3};
            for (int c = 1; c <= 15; ++c) a.deductions.push_back({c, 10.0 + c, 10.0 + c});
            emp.accounts.push_back(a);
        }
        d.employees.push_back(emp);
    }
    d.share_deductions = true;
    Sandbox box;
    d.write(box);
    RunOptions o;
    o.context_json = taxfix::context(box);
    // All 15 categories, separated by school, third quarter, to the disk file.
    auto t0 = std::chrono::steady_clock::now();
    auto r = box.run(program("TAX-SUM"), "3YSQ3P{Enter}Z", o);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(r.status, 0) << r.err;
    auto lines = split_lines(box.read("REPORT.TXT"));
    // 999 employees of three rows in the elementary school (slots 1 and 3) and again in
    // the high school (slot 2), and the headings.
    EXPECT_GT(lines.size(), 2u * 999u * 3u);
    std::printf("TAX-SUM quarterly report, 999 employees x 3 accounts x 15 deductions, separated: %.3f s\n", seconds);
    EXPECT_LT(seconds, 1.0);
}
