// The benchmark of `make bench`: every batch job of the suite on the largest district the
// file formats allow (bench/large_district.h), each run headless end to end with its key
// script as an operator would run it, timed against its I/O floor measured in the same
// run; then the time and the bytes of answering a key through a pseudo-terminal.
//
//   district_bench [--runs N] [--keep DIR] [--only WORD] [--no-latency] [--no-batch]
//   district_bench --generate DIR      writes the district into DIR and stops
//
// --keep copies each job's directory after its first run into DIR/<program>, with its
// key script (.keys) and a context (.context.json) to run it again by hand; --only
// runs the jobs whose title holds WORD; --smoke runs each job and its floor once and
// fails only when a job fails (the test "bench_district_smoke" of `make test`).
//
// Each job runs in a fresh copy of the files it reads. Its floor is a process of the same
// kind (this program started again) that reads every file the job reads once and writes
// every file the job writes once, of the size the job left, with the same flushing to the
// disk; so both sides pay for starting a process, and the ratio is what the job's own
// work adds to its I/O. Job and floor runs alternate; the table shows the medians. Peak
// memory is the job's largest resident set (wait4), over all its runs; "cpu ms" the
// median of its user and system time, which other work on the machine stretches less.
//
// Exit status 1 when a job fails, misses a target (within twice its floor, under 64 MB),
// or a key misses its target (answered in under 5 ms at the 99th percentile, under 64
// bytes for one typed character).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/interactive_latency.h"
#include "bench/large_district.h"
#include "datafiles/checks.h"
#include "datafiles/record_file.h"
#include "datafiles/sort_control.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A file the job writes, and whether the job flushes it to the disk.
struct Output {
    std::string name;
    bool synced = false;
    std::uintmax_t size = 0;  // of a file the job deletes again (else the size it leaves)
};

struct Job {
    std::string title;
    std::string program;
    std::string keys;
    std::map<std::string, nlohmann::json> context;  // beside the common members
    std::vector<std::string> inputs;               // every file the job reads
    std::vector<Output> outputs;                   // every file it writes (and keeps or deletes)
    int directory_syncs = 0;                       // flushes of the directory (renames, deletes)
    std::function<void(const fs::path&)> prepare;  // extra set-up of a run's directory
    std::string report;                            // the report file, checked for lines
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void write_file(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string context_json(const Job& job, const fs::path& program_dir) {
    nlohmann::json c = {
        {"color_normal", 7},
        {"color_background", 0},
        {"color_highlight", 15},
        {"color_input", 112},
        {"color_bar", 112},
        {"color_warning", 79},
        {"today", "04-02-91"},
        {"program_dir", program_dir.string() + "/"},
        {"printer_device", "DISK FILE"},
        {"last_disk_file", "REPORT.TXT"},
        {"printer_init", "<INIT>"},
        {"printer_compress", "N"},
        {"printer_compress_on", "<WIDE>"},
        {"printer_compress_off", "<NARROW>"},
        {"school_count", 2},
        {"current_school_code", "E"},
        {"school_table",
         nlohmann::json::array({{{"school_spare", ""}, {"school_code", ""}, {"school_name", ""}},
                                {{"school_spare", ""}, {"school_code", "E"}, {"school_name", "LAKESIDE ELEMENTARY"}},
                                {{"school_spare", ""}, {"school_code", "H"}, {"school_name", "LAKESIDE HIGH"}},
                                {{"school_spare", ""}, {"school_code", ""}, {"school_name", ""}},
                                {{"school_spare", ""}, {"school_code", ""}, {"school_name", ""}},
                                {{"school_spare", ""}, {"school_code", ""}, {"school_name", ""}}})},
    };
    for (const auto& [k, v] : job.context) c[k] = v;
    return c.dump();
}

void write_sort_job(const fs::path& dir, const std::string& file, int length, int offset) {
    using datafiles::SortControlRecord;
    datafiles::Record r(SortControlRecord::length);
    r.set(SortControlRecord::return_program, "RNKSEL");
    r.set(SortControlRecord::sort_file_name, file);
    r.set(SortControlRecord::sort_record_length, static_cast<std::int16_t>(length));
    r.set(SortControlRecord::sort_key_offset, static_cast<std::int16_t>(offset));
    write_file(dir / "SORT.DAT", r.bytes());
}

std::vector<std::string> month_files(int through) {
    std::vector<std::string> v;
    for (int m = 0; m < through; ++m) v.emplace_back(datafiles::month_check_file_names[static_cast<std::size_t>(m)]);
    return v;
}

std::vector<Job> jobs() {
    std::vector<Job> j;
    const std::vector<std::string> employee_files = {"EMPLOYEE.DAT", "EMPLOYEE.ACT", "EMPLOYEE.DED", "DEDCONT.CAT"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // April (the month of `today`), confirmed, and the RETURN after the posting.
    j.push_back({"ROLLUP, April posted",
                 "ROLLUP",
                 "{Enter}Y{Enter}",
                 {},
                 with(employee_files, {"DEDUCT.YTD", "BUDGET"}),
                 // Its commit journal (a few hundred bytes, deleted at the end) is
                 // flushed too, and the directory three times.
                 {{"EMPLOYEE.ACT", true}, {"EMPLOYEE.DED", true}, {"DEDUCT.YTD", true}, {"BUDGET", true},
                  {"COMMIT.JNL", true, 512}},
                 3,
                 {},
                 {}});
    j.push_back({"RANKER1, JUL.PAY by check number", "RANKER1", "", {}, {"SORT.DAT", "JUL.PAY"},
                 {{"JUL.PAY", true}}, 1,
                 [](const fs::path& d) { write_sort_job(d, "JUL.PAY", datafiles::CheckLine::length, 27); }, {}});
    j.push_back({std::string("RANKER2, ") + bench::expenditure_account_file, "RANKER2", "", {},
                 {"SORT.DAT", bench::expenditure_account_file}, {{bench::expenditure_account_file, true}}, 1,
                 [](const fs::path& d) { write_sort_job(d, bench::expenditure_account_file, 0, 0); }, {}});
    j.push_back({"RANKER3, DEDUCT.YTD", "RANKER3", "", {}, {"DEDUCT.YTD"}, {{"DEDUCT.YTD", true}}, 1,
                 [](const fs::path& d) { bench::shuffle_ytd(d.string(), 7); }, {}});
    j.push_back({std::string("RANKER4, ") + bench::expenditure_file, "RANKER4", "", {},
                 {"SORT.DAT", bench::expenditure_file}, {{bench::expenditure_file, true}}, 1,
                 [](const fs::path& d) { write_sort_job(d, bench::expenditure_file, 0, 0); }, {}});
    // FICA, every FICA category, separated by school, the third quarter, to the disk
    // file, then the end of TAX-SUM.
    j.push_back({"TAX-SUM, FICA 3rd quarter separated", "TAX-SUM", "3YSQ3P{Enter}Z", {},
                 with(employee_files, {"DEDUCT.YTD", "SCHOOL.DAT"}), {{"REPORT.TXT", false}}, 0, {},
                 "REPORT.TXT"});
    // The date accepted; all statements in alphabetical order (the disk file named at
    // this first report); the ledger summary; the office copy of all employees with its
    // totals; the end.
    j.push_back({"STUBPRT, statements, ledger, office copy", "STUBPRT", "{Enter}A{Enter}2DE1Z", {},
                 with(employee_files, {"SCHOOL.DAT", "BUDGET"}), {{"REPORT.TXT", false}}, 0, {},
                 "REPORT.TXT"});
    // Mode "A" through June: OUTSTAND.PAY and the twelve month files; P, the disk file,
    // and RETURN at the 3000-line message.
    j.push_back({"CHKBOOK, outstanding listing mode A", "CHKBOOK", "12{Enter}P{Enter}{Enter}",
                 {{"option_word", "PRINT-OUT"}},
                 with({"EMPLOYEE.DAT", "DEDCONT.CAT", "SCHOOL.DAT", "OUTSTAND.PAY"}, month_files(12)),
                 {{"OUT-PAY.$$$", false, 3000 * datafiles::OutstandingListEntry::length}, {"REPORT.TXT", false}}, 0, {},
                 "REPORT.TXT"});
    // Every month file is full; July's register with its totals (not totals only).
    j.push_back({"CHKBOOK, register of JUL with totals", "CHKBOOK", "JUL{Enter}PN{Enter}",
                 {{"option_word", "REGISTER"}},
                 {"EMPLOYEE.DAT", "DEDCONT.CAT", "SCHOOL.DAT", "JUL.PAY"},
                 {{"REPORT.TXT", false}}, 0, {}, "REPORT.TXT"});
    return j;
}

struct Measure {
    double ms = 0;
    double cpu_ms = 0;  // user and system time
    long max_rss_kb = 0;
    int status = -1;
};

// Starts `argv` in `dir` with the environment of a headless run and waits for it.
Measure run_process(const fs::path& dir, const std::vector<std::string>& argv, const fs::path& keys,
                    const fs::path& context) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    auto t0 = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        int in = ::open(keys.c_str(), O_RDONLY);
        int out = ::open((dir / ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open((dir / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::setenv("SUITE_CONSOLE", "headless", 1);
        ::unsetenv("SUITE_SCREEN");
        ::unsetenv("SUITE_SCREEN_ATTRS");
        ::unsetenv("SUITE_KEYS_PENDING");
        ::unsetenv("SUITE_CONTEXT_TEMP");
        ::setenv("SUITE_TODAY", "04-02-1991", 1);
        ::setenv("TMPDIR", dir.c_str(), 1);
        if (!context.empty()) ::setenv("SUITE_CONTEXT", context.c_str(), 1);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    Measure m;
    int status = 0;
    struct rusage ru{};
    ::wait4(pid, &status, 0, &ru);
    m.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    m.max_rss_kb = ru.ru_maxrss;
    m.cpu_ms = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
               static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m;
}

// The floor's own work, in the started copy of this program: the plan names the files
// to read ("r NAME") and to write ("w NAME SIZE SYNC"), and "d" flushes the directory.
int floor_main(const char* plan_file) {
    std::ifstream plan(plan_file);
    std::string kind;
    std::vector<char> data;
    std::vector<char> buffer(1 << 20);
    while (plan >> kind) {
        if (kind == "r") {
            std::string name;
            plan >> name;
            int fd = ::open(name.c_str(), O_RDONLY);
            if (fd < 0) return 1;
            struct stat st{};
            ::fstat(fd, &st);
            data.resize(static_cast<std::size_t>(st.st_size));
            std::size_t got = 0;
            while (got < data.size()) {
                ssize_t n = ::read(fd, data.data() + got, data.size() - got);
                if (n <= 0) return 1;
                got += static_cast<std::size_t>(n);
            }
            ::close(fd);
        } else if (kind == "w") {
            std::string name;
            std::size_t size = 0;
            int sync = 0;
            plan >> name >> size >> sync;
            int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) return 1;
            std::vector<char> bytes(size, 'x');
            std::size_t put = 0;
            while (put < size) {
                ssize_t n = ::write(fd, bytes.data() + put, size - put);
                if (n <= 0) return 1;
                put += static_cast<std::size_t>(n);
            }
            if (sync) ::fsync(fd);
            ::close(fd);
        } else if (kind == "d") {
            int fd = ::open(".", O_RDONLY | O_DIRECTORY);
            ::fsync(fd);
            ::close(fd);
        }
    }
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The lines of a file and a hash of its bytes, read in pieces (the outputs of a job are
// compared between runs without keeping them in memory).
struct Digest {
    std::uint64_t hash = 14695981039346656037ULL;
    std::size_t lines = 0;
};
void digest_file(const fs::path& p, Digest& d) {
    std::ifstream in(p, std::ios::binary);
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            d.hash = (d.hash ^ static_cast<unsigned char>(buf[i])) * 1099511628211ULL;
            d.lines += buf[i] == '\n';
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--floor") == 0) return floor_main(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        fs::create_directories(argv[2]);
        bench::write_large_district(argv[2]);
        return 0;
    }
    int runs = 5;
    std::string keep, only;
    bool skip_latency = false, skip_batch = false, smoke = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--keep" && i + 1 < argc) keep = argv[++i];
        else if (a == "--only" && i + 1 < argc) only = argv[++i];
        else if (a == "--no-latency") skip_latency = true;
        else if (a == "--no-batch") skip_batch = true;
        else if (a == "--smoke") smoke = true, skip_latency = true, runs = 1;
        else {
            std::fprintf(stderr,
                         "usage: district_bench [--runs N] [--keep DIR] [--only WORD] [--no-latency] [--no-batch] [--smoke]\n");
            return 2;
        }
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    bool all_met = true;

    if (!skip_batch) {
        char templ[] = "/tmp/district-bench-XXXXXX";
        if (!::mkdtemp(templ)) return 2;
        const fs::path base = templ;
        const fs::path district = base / "district", programs = base / "bin";
        fs::create_directories(district);
        fs::create_directories(programs);
        auto g0 = Clock::now();
        // In a child process, so that this one stays small: a started job's peak memory
        // counts the memory of the process it was forked from.
        pid_t gen = ::fork();
        if (gen == 0) {
            bench::write_large_district(district.string());
            ::_exit(0);
        }
        int gen_status = 0;
        ::waitpid(gen, &gen_status, 0);
        if (gen_status != 0) return 2;
        double generate_ms = std::chrono::duration<double, std::milli>(Clock::now() - g0).count();
        // The programs a job hands over to end at once.
        const fs::path done = fs::exists("/bin/true") ? "/bin/true" : "/usr/bin/true";
        for (const char* name : {"WAGEMNU", "FILINGS", "RNKSEL", "FILEKIT"}) fs::create_symlink(done, programs / name);
        std::uintmax_t district_bytes = 0;
        for (const auto& e : fs::directory_iterator(district)) district_bytes += e.file_size();
        std::printf("largest district: %zu files, %.1f MB, generated in %.0f ms; %d runs of each job and floor\n\n",
                    static_cast<std::size_t>(std::distance(fs::directory_iterator(district), fs::directory_iterator())),
                    static_cast<double>(district_bytes) / 1e6, generate_ms, runs);
        std::printf("%-42s %9s %9s %6s %8s %7s  %s\n", "job", "median ms", "floor ms", "ratio", "peak MB", "cpu ms",
                    "output");

        for (const Job& job : jobs()) {
            if (!only.empty() && job.title.find(only) == std::string::npos) continue;
            std::vector<double> job_ms, floor_ms, job_cpu;
            long peak_kb = 0;
            std::string failure, output_note;
            std::map<std::string, std::uintmax_t> sizes;
            std::uint64_t first_outputs = 0;
            for (int run = 0; run < runs && failure.empty(); ++run) {
                const fs::path dir = base / "run";
                fs::remove_all(dir);
                fs::create_directories(dir);
                for (const std::string& f : job.inputs)
                    if (fs::exists(district / f)) fs::copy_file(district / f, dir / f);
                if (job.prepare) job.prepare(dir);
                write_file(base / "keys", job.keys);
                write_file(base / "context.json", context_json(job, programs));
                ::sync();
                Measure m = run_process(dir, {fs::path(SUITE_BIN_DIR_PATH) / job.program}, base / "keys",
                                        base / "context.json");
                if (m.status != 0) {
                    failure = "exit status " + std::to_string(m.status) + ": " + read_file(dir / ".stderr");
                    break;
                }
                job_ms.push_back(m.ms);
                job_cpu.push_back(m.cpu_ms);
                peak_kb = std::max(peak_kb, m.max_rss_kb);
                // The outputs must be the same in every run.
                Digest outputs;
                for (const Output& o : job.outputs)
                    if (fs::exists(dir / o.name)) digest_file(dir / o.name, outputs);
                if (run == 0) {
                    first_outputs = outputs.hash;
                    for (const Output& o : job.outputs)
                        sizes[o.name] = o.size ? o.size : fs::exists(dir / o.name) ? fs::file_size(dir / o.name) : 0;
                    if (!job.report.empty()) {
                        Digest report;
                        digest_file(dir / job.report, report);
                        output_note = std::to_string(report.lines) + " report lines";
                        if (report.lines < 100) failure = "the report has only " + output_note;
                    } else {
                        output_note = "file rebuilt";
                    }
                    if (!keep.empty()) {
                        fs::path k = fs::path(keep) / job.program;
                        fs::create_directories(k);
                        for (const auto& e : fs::directory_iterator(dir))
                            fs::copy(e.path(), k / e.path().filename(), fs::copy_options::overwrite_existing);
                        // What it takes to run the job again by hand (under a profiler, say):
                        // its keys, and a context whose program directory outlives this run.
                        const fs::path bin = fs::path(keep) / ".bin";
                        fs::create_directories(bin);
                        for (const auto& e : fs::directory_iterator(programs))
                            if (!fs::exists(fs::symlink_status(bin / e.path().filename())))
                                fs::create_symlink(fs::read_symlink(e.path()), bin / e.path().filename());
                        fs::copy_file(base / "keys", k / ".keys", fs::copy_options::overwrite_existing);
                        write_file(k / ".context.json", context_json(job, fs::absolute(bin)));
                    }
                } else if (outputs.hash != first_outputs) {
                    failure = "a run wrote other output than the first";
                }

                // The floor: the same inputs in a fresh directory, the same output sizes.
                fs::remove_all(dir);
                fs::create_directories(dir);
                std::string plan;
                for (const std::string& f : job.inputs)
                    if (fs::exists(district / f)) fs::copy_file(district / f, dir / f);
                if (job.prepare) job.prepare(dir);
                for (const std::string& f : job.inputs) plan += "r " + f + "\n";
                for (const Output& o : job.outputs)
                    plan += "w " + o.name + ".FLOOR " + std::to_string(sizes[o.name]) + " " + (o.synced ? "1" : "0") + "\n";
                for (int i = 0; i < job.directory_syncs; ++i) plan += "d\n";
                write_file(base / "plan", plan);
                ::sync();
                Measure f = run_process(dir, {self, "--floor", (base / "plan").string()}, base / "keys", {});
                if (f.status != 0) {
                    failure = "the floor failed";
                    break;
                }
                floor_ms.push_back(f.ms);
            }
            if (!failure.empty()) {
                std::printf("%-42s FAILED: %s\n", job.title.c_str(), failure.c_str());
                all_met = false;
                continue;
            }
            double jm = median(job_ms), fm = median(floor_ms), ratio = jm / fm, mb = static_cast<double>(peak_kb) / 1024.0;
            bool met = ratio <= 2.0 && mb < 64.0;
            all_met = all_met && (met || smoke);
            std::printf("%-42s %9.1f %9.1f %6.2f %8.1f %7.1f  %s%s\n", job.title.c_str(), jm, fm, ratio, mb,
                        median(job_cpu), output_note.c_str(), met ? "" : "  MISSES THE TARGET");
            std::fflush(stdout);
        }
        fs::remove_all(base);
        std::printf("\ntargets: within 2x of the floor, peak memory under 64 MB\n\n");
    }

    if (!skip_latency) all_met = bench::print_interactive_latency() && all_met;
    return all_met ? 0 : 1;
}
