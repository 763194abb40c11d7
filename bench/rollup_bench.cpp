// How long ROLLUP's posting of the largest district takes (bench/large_district.h),
// against reading its four files and writing them once with the same flushing (each
// new file written beside the old one and flushed to the disk), measured in the same run
// on the same disk. The posting (start-up with the six files and the budget index, the
// posting of 999 employees with their progress line, the budget update and the commit)
// should stay within twice that.
//
//   rollup_bench [repetitions [directory]]
//       prints a table; exit status 1 when the best posting takes longer than twice
//       the best read-and-write. The district is made in a new folder under the
//       directory (default /tmp); ROLLUP_BENCH_PHASES=1 also shows the time of the
//       start-up, the posting and the commit of each run.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/large_district.h"
#include "common/context.h"
#include "platform/console.h"
#include "platform/files.h"
#include "posting/rollup.h"

namespace {

using clock_type = std::chrono::steady_clock;

// A console that only keeps the screen: the posting draws its progress line on it.
class QuietConsole : public platform::Console {
public:
    std::string read_key(bool) override { return {}; }
    void tone(int, double) override {}
    void beep() override {}
    void flush() override {}
    void finish(int) override {}
    void hand_over(const std::string&) override {}
};

double ms_since(clock_type::time_point t0) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

const std::vector<std::string> posted_files = {"EMPLOYEE.ACT", "EMPLOYEE.DED", "DEDUCT.YTD", "BUDGET"};

double read_and_write_once() {
    auto t0 = clock_type::now();
    std::vector<std::string> contents;
    for (const std::string& name : posted_files) contents.push_back(platform::read_whole_file(name));
    for (std::size_t i = 0; i < posted_files.size(); ++i) {
        platform::File out(posted_files[i] + ".COPY", platform::OpenMode::write_truncate);
        out.write_at(0, contents[i].data(), contents[i].size());
        out.sync();
        out.close();
    }
    return ms_since(t0);
}

double post_once() {
    auto t0 = clock_type::now();
    {
        posting::Rollup r;
        if (!posting::start_up(r)) return -1;
        double a = ms_since(t0);
        posting::Posting p = posting::post_month(r, 4);
        double b = ms_since(t0);
        posting::update_budgets(r, p);
        if (std::getenv("ROLLUP_BENCH_PHASES"))
            std::printf("     start-up %.1f ms, posting %.1f ms, budgets and commit %.1f ms\n", a, b - a, ms_since(t0) - b);
    }
    platform::close_all_files();
    return ms_since(t0);
}

}  // namespace

int main(int argc, char** argv) {
    int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string templ = std::string(argc > 2 ? argv[2] : "/tmp") + "/rollup-bench-XXXXXX";
    if (!mkdtemp(templ.data())) return 2;
    const std::filesystem::path dir = templ.c_str(), home = std::filesystem::current_path();
    bench::write_large_district(dir.string());
    std::filesystem::current_path(dir);

    platform::set_console(std::make_unique<QuietConsole>());
    auto& c = common::ctx();
    c.program_name = "ROLLUP";
    c.color_normal = 7;
    c.color_warning = 79;
    c.color_highlight = 15;
    c.color_input = 112;

    std::uintmax_t bytes = 0;
    for (const std::string& name : posted_files) bytes += std::filesystem::file_size(name);
    std::printf("four files of %.1f MB; %d repetitions\n\n", static_cast<double>(bytes) / 1e6, repetitions);
    std::printf("%4s %14s %12s %7s\n", "run", "read+write ms", "posting ms", "ratio");
    std::vector<double> copies, posts;
    for (int i = 1; i <= repetitions; ++i) {
        double copy = read_and_write_once();
        double post = post_once();
        copies.push_back(copy);
        posts.push_back(post);
        std::printf("%4d %14.1f %12.1f %7.2f\n", i, copy, post, post / copy);
    }
    double best_copy = *std::min_element(copies.begin(), copies.end());
    double best_post = *std::min_element(posts.begin(), posts.end());
    bool within = best_post <= 2 * best_copy;
    std::printf("\nbest %9.1f %12.1f %7.2f\n%s\n", best_copy, best_post, best_post / best_copy,
                within ? "the posting takes no more than twice reading and writing its files"
                       : "THE POSTING TOOK MORE THAN TWICE READING AND WRITING ITS FILES");
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
    return within ? 0 : 1;
}
