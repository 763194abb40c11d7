// The biggest inputs the jobs take: the outstanding listing at its 3000-line limit and
// a register month file of 32767 lines, each run to a disk file. Each must take well
// under a second of processor time; the times go to docs/performance.md.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "tests/e2e/checkbook/fixtures.h"

namespace {

using chk::at;
using chk::Line;
using chk::pad;

// The processor time (user and system) of the child processes waited for so far: a
// measure of the program's own work that other tests running at the same time do not
// stretch, as they stretch the wall-clock time.
double children_cpu_seconds() {
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Only an optimised build without sanitizers is held to the time; the others run the
// same cases for their results.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
constexpr double time_limit = 1.0;
#else
constexpr double time_limit = 1e9;
#endif

struct Timing {
    double wall, cpu;
};

template <class F>
Timing timed(F&& run) {
    auto start = std::chrono::steady_clock::now();
    double cpu = children_cpu_seconds();
    run();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            children_cpu_seconds() - cpu};
}

// 3001 outstanding lines in reverse check number order: the listing stops at 3000 with
// the " ERROR!!! " screen, sorts the worst case and lists lines 2 to 3001 in order.
TEST(Limits, OutstandingListingStopsAtThreeThousandLines) {
    e2e::Sandbox box;
    chk::write_district(box);
    std::vector<Line> lines;
    for (int i = 3001; i >= 1; --i) lines.push_back({.payee = 1 + i % 3, .amount = 1, .number = static_cast<double>(i)});
    box.write("JUL.PAY", chk::month_file(lines));
    chk::install_wagemnu(box);
    e2e::RunOptions o;
    o.context_json = chk::context(box, "PRINT-OUT");
    o.attrs = true;
    e2e::RunResult r;
    Timing took = timed([&] { r = box.run(e2e::program("CHKBOOK"), "1{Enter}P{Enter}{Enter}", o); });
    ASSERT_EQ(r.status, 0) << r.err;
    std::printf("outstanding listing, 3000 lines sorted from reverse order: %.3f s (processor %.3f s)\n", took.wall,
                took.cpu);
    EXPECT_LT(took.cpu, time_limit);

    const e2e::Frame& full = r.frames.at(4);
    EXPECT_EQ(full.row_text(3), " ERROR!!!  You have reached the maximum allowable outstanding checks");
    EXPECT_EQ(full.row_text(4), " for this report.  The list that will be printed may not be");
    EXPECT_EQ(full.row_text(5), " complete.");
    EXPECT_EQ(full.row_text(6), "");
    EXPECT_EQ(full.row_text(7), " Press the RETURN key to continue...");
    EXPECT_EQ(full.attr_at(3, 2), 79);   // " ERROR!!! " in color_warning
    EXPECT_EQ(full.attr_at(3, 12), 7);  // the rest in color_normal

    auto report = chk::report_lines(box.read(chk::report_file));
    // 3000 detail lines: 51 on the first page, 52 on each later one (the line that
    // breaks the page stands uncounted below the heading): 58 pages.
    std::vector<std::string> details;
    for (const auto& l : report)
        if (l.size() > 60 && l.substr(10, 8) == "07-31-90") details.push_back(l);
    ASSERT_EQ(details.size(), 3000u);
    for (std::size_t i = 0; i < details.size(); ++i)
        ASSERT_EQ(details[i].substr(0, 8), pad(std::string(8 - std::to_string(i + 2).size(), ' ') + std::to_string(i + 2), 8))
            << "line " << i;
    EXPECT_EQ(report[report.size() - 2], at({{1, "      TOTAL OF OUTSTANDING CHECKS"}, {67, "     3,000.00"}}));
    const std::string last_title =
        at({{1, "PAYROLL OUTSTANDING CHECK LISTING    " + pad(chk::district, 30)}, {73, "PAGE 58"}});
    auto title = std::find(report.begin(), report.end(), last_title);
    ASSERT_NE(title, report.end());
    EXPECT_EQ(*(title - 2), "\f");
    EXPECT_EQ(std::count_if(report.begin(), report.end(),
                            [](const std::string& l) { return l.find("PAGE 59") != std::string::npos; }),
              0);
    EXPECT_FALSE(box.exists("OUT-PAY.$$$"));
}

TEST(Limits, RegisterOfAFullMonthFile) {
    e2e::Sandbox box;
    chk::write_district(box);
    std::vector<Line> lines;
    // 32767 lines, three to a check, over 700 accounts and both payee kinds.
    for (int i = 0; i < 32767; ++i)
        lines.push_back({.kind = i % 5 == 0 ? "D" : "S",
                         .payee = 1 + i % 3,
                         .amount = 1,
                         .number = 5000.0 + i / 3,
                         .status = i % 97 == 0 ? "4" : "2",
                         .fund = 110 + 10 * (i % 7),
                         .object = 100 + i % 100});
    box.write("JUL.PAY", chk::month_file(lines));
    chk::install_wagemnu(box);
    e2e::RunOptions o;
    o.context_json = chk::context(box, "REGISTER");
    e2e::RunResult r;
    Timing took = timed([&] { r = box.run(e2e::program("CHKBOOK"), "JUL{Enter}PN{Enter}", o); });
    ASSERT_EQ(r.status, 0) << r.err;
    std::printf("payroll check register, 32767 lines with totals: %.3f s (processor %.3f s)\n", took.wall, took.cpu);
    EXPECT_LT(took.cpu, time_limit);
    auto report = chk::report_lines(box.read(chk::report_file));
    // 338 of the lines are void (every 97th from the first).
    const double counted = 32767 - 338;
    char grand[32];
    std::snprintf(grand, sizeof grand, "%13s", "32,429.00");
    EXPECT_EQ(counted, 32429);
    auto grand_line = at({{1, "    GRAND TOTAL"}, {45, grand}});
    EXPECT_NE(std::find(report.begin(), report.end(), grand_line), report.end());
    EXPECT_EQ(report[report.size() - 2], at({{1, "    GRAND TOTAL"}, {30, grand}}));
    // 52 register lines to a page: the first line of the register and each line that
    // breaks a page stand uncounted below their heading.
    EXPECT_EQ(std::count_if(report.begin(), report.end(),
                            [](const std::string& l) { return l.rfind("  PAYROLL CHECK REGISTER FOR JUL", 0) == 0; }),
              631);
}

}  // namespace
