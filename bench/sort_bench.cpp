// How long the sorters take for a full file of 32767 records, against the time of
// copying the same file once (read it, write it anew, flush it to the disk), measured
// in the same run on the same disk. A sorter should stay within twice the copy, in
// random order, in reverse order and with many equal keys, while its countdown shows.
//
//   sort_bench [records]     prints a table; exit status 1 when a sort takes longer
//                            than twice the copy
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/context.h"
#include "datafiles/deductions.h"
#include "datafiles/record_file.h"
#include "platform/console.h"
#include "platform/files.h"
#include "sorting/ledger_files.h"
#include "sorting/sorters.h"

namespace {

using clock_type = std::chrono::steady_clock;

// A console that only counts how often the screen was brought up to date, and keeps
// the countdown it showed last.
class CountingConsole : public platform::Console {
public:
    int flushes = 0;
    std::string read_key(bool) override { return {}; }
    void tone(int, double) override {}
    void beep() override {}
    void flush() override { ++flushes; }
    void finish(int) override {}
    void hand_over(const std::string&) override {}
};

struct Sorter {
    const char* name;
    std::string file;
    int length;
    // Sets the key of a record to `k` (0 .. 32766, larger is later in key order).
    std::function<void(datafiles::Record&, int)> set_key;
    std::function<void()> sort;
};

std::vector<Sorter> sorters() {
    using datafiles::YtdRecord;
    return {
        {"RANKER1 integer key", "FUNDS.A", 88,
         [](datafiles::Record& r, int k) { r.set(datafiles::Int16Field{30}, static_cast<std::int16_t>(k)); },
         [] { sorting::ranker1_sort({"RNKSEL", "FUNDS.A", 88, 30}); }},
        {"RANKER2 text key", "EXPA", sorting::ExpenditureAccountRecord::length,
         [](datafiles::Record& r, int k) {
             r.set(sorting::ExpenditureAccountRecord::parts[0], static_cast<std::int16_t>(k / 100));
             r.set(sorting::ExpenditureAccountRecord::parts[1], static_cast<std::int16_t>(k % 100));
             r.set(sorting::ExpenditureAccountRecord::account_status, "A");
         },
         [] { sorting::ranker2_sort({"RNKSEL", "EXPA", 0, 0}); }},
        {"RANKER3 DEDUCT.YTD", "DEDUCT.YTD", YtdRecord::length,
         [](datafiles::Record& r, int k) {
             r.set(YtdRecord::ytd_employee, static_cast<std::int16_t>(k / 100));
             r.set(YtdRecord::ytd_slot, static_cast<std::int16_t>(k / 10 % 10));
             r.set(YtdRecord::ytd_category, static_cast<std::int16_t>(k % 10));
         },
         [] { sorting::ranker3_sort(); }},
        {"RANKER4 warrant number", "ABC.EXA", sorting::ExpenditureRecord::length,
         [](datafiles::Record& r, int k) { r.set(sorting::ExpenditureRecord::warrant_number, k * 1.0); },
         [] { sorting::ranker4_sort({"RNKSEL", "ABC.EXA", 0, 0}); }},
    };
}

struct Pattern {
    const char* name;
    std::function<int(int, int)> key;  // record i of n -> key
};

std::vector<Pattern> patterns() {
    return {
        {"random", [](int i, int) { return static_cast<int>((i * 7919LL + 13) % 32767); }},
        {"reverse", [](int i, int n) { return n - 1 - i; }},
        {"ten keys", [](int i, int) { return static_cast<int>((i * 7919LL) % 10) * 1000; }},
    };
}

std::string build_file(const Sorter& s, const Pattern& p, int n) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(s.length));
    for (int i = 0; i < n; ++i) {
        datafiles::Record r(std::string(static_cast<std::size_t>(s.length), static_cast<char>('A' + i % 26)));
        s.set_key(r, p.key(i, n));
        bytes += r.bytes();
    }
    return bytes;
}

void put_file(const std::string& name, const std::string& bytes) {
    platform::File f(name, platform::OpenMode::write_truncate);
    f.append(bytes);
    f.sync();
}

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// Copying the file once, as safely as the sorters replace it.
double copy_once(const std::string& name) {
    auto start = clock_type::now();
    std::string bytes = platform::read_whole_file(name);
    platform::File out("COPY.DAT", platform::OpenMode::write_truncate);
    out.append(bytes);
    out.sync();
    out.close();
    return ms_since(start);
}

// The best of the rounds: other work on the machine only ever adds time.
double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 32767;
    constexpr int rounds = 9;
    auto dir = std::filesystem::temp_directory_path() / ("sort-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    auto con = std::make_unique<CountingConsole>();
    CountingConsole& console = *con;
    platform::set_console(std::move(con));
    common::ctx().color_normal = 7;

    std::printf("%d records a file, best of %d rounds\n\n", n, rounds);
    std::printf("%-24s %-9s %9s %9s %7s %9s\n", "sorter", "order", "copy ms", "sort ms", "ratio", "screens");
    bool all_within = true;
    for (const Sorter& s : sorters()) {
        for (const Pattern& p : patterns()) {
            const std::string unsorted = build_file(s, p, n);
            std::vector<double> copies, sorts;
            int screens = 0;
            for (int round = 0; round < rounds; ++round) {
                put_file(s.file, unsorted);
                copies.push_back(copy_once(s.file));
                put_file(s.file, unsorted);
                console.flushes = 0;
                auto start = clock_type::now();
                s.sort();
                sorts.push_back(ms_since(start));
                screens = console.flushes;
            }
            double copy = best(copies), sort = best(sorts), ratio = sort / copy;
            all_within = all_within && ratio <= 2.0;
            std::printf("%-24s %-9s %9.2f %9.2f %7.2f %9d\n", s.name, p.name, copy, sort, ratio, screens);
        }
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    std::printf("\n%s\n", all_within ? "every sort within twice the copy" : "A SORT TOOK MORE THAN TWICE THE COPY");
    return all_within ? 0 : 1;
}
