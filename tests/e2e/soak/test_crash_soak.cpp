// Crash soak: each scenario's program killed (SIGKILL) right after each of its file
// changes in turn, and at random moments of its run; after the next start of a program
// of the suite the data files keep the scenario's rules, and where a new run must
// complete the job, it does. SUITE_SOAK_RUNS sets the number of random kills of each
// scenario (a few in `make test`; a longer soak: SUITE_SOAK_RUNS=2000 e2e_soak_crash).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "tests/e2e/faults/scenarios.h"

namespace {

using walk::Scenario;

int random_runs() {
    const char* n = std::getenv("SUITE_SOAK_RUNS");
    return n ? std::max(1, std::atoi(n)) : 6;
}

void record(const std::string& line) {
    if (const char* path = std::getenv("SUITE_FAULT_FIGURES")) std::ofstream(path, std::ios::app) << line << "\n";
}

// Starts the scenario's program as the harness does and kills it after `delay`; the
// exit status, or 128 + 9 when the kill came first.
int run_and_kill(const Scenario& s, const e2e::Sandbox& box, std::chrono::microseconds delay) {
    e2e::RunOptions o = s.options(box);
    box.write(".soak-keys", s.keys);
    box.write(".soak-ctx", o.context_json);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        if (::chdir(box.path().c_str()) != 0) ::_exit(127);
        int in = ::open(box.file(".soak-keys").c_str(), O_RDONLY);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(in, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::setenv("SUITE_CONSOLE", "headless", 1);
        ::setenv("SUITE_SCREEN", box.file(".soak-screen").c_str(), 1);
        ::setenv("SUITE_TODAY", o.today.c_str(), 1);
        ::setenv("SUITE_CONTEXT", box.file(".soak-ctx").c_str(), 1);
        ::unsetenv("SUITE_CONTEXT_TEMP");
        ::unsetenv("SUITE_KEYS_PENDING");
        ::setenv("TMPDIR", box.path().c_str(), 1);
        for (const auto& [k, v] : o.env) ::setenv(k.c_str(), v.c_str(), 1);
        std::string prog = e2e::program(s.executable);
        ::execl(prog.c_str(), prog.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::this_thread::sleep_for(delay);
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The data files after a crash and the next start: within the rules, and a new run
// completes the job where the scenario says so.
void check_after_crash(const Scenario& s, const e2e::Sandbox& box, const std::map<std::string, std::string>& before,
                       const std::map<std::string, std::string>& after, const std::string& what) {
    SCOPED_TRACE(s.label + " " + what);
    walk::next_start(box);
    EXPECT_EQ(walk::broken_rule(s, before, after, walk::snapshot(box, s.files)), "");
    if (!s.rerun_completes) return;
    e2e::Sandbox logs;
    walk::run_with(s, box, logs, s.keys, "");
    auto now = walk::snapshot(box, s.files);
    for (const walk::DataFile& f : s.files)
        if (f.rule != walk::Rule::report) {
            EXPECT_TRUE(now[f.name] == after.at(f.name)) << f.name << " after a new run";
        }
}

class CrashSoak : public testing::TestWithParam<Scenario> {};

TEST_P(CrashSoak, KilledAfterEveryFileChange) {
    const Scenario& s = GetParam();
    e2e::Sandbox clean, logs;
    s.setup(clean);
    const auto before = walk::snapshot(clean, s.files);
    walk::run_with(s, clean, logs, s.keys, "");
    const auto after = walk::snapshot(clean, s.files);

    int killed = 0;
    for (int k = 1; k <= 500; ++k) {
        e2e::Sandbox box;
        s.setup(box);
        e2e::Sandbox unused;
        Scenario with_kill = s;
        with_kill.options = [&](const e2e::Sandbox& b) {
            e2e::RunOptions opt = s.options(b);
            opt.env["SUITE_KILL_AFTER_WRITES"] = std::to_string(k);
            opt.env["SUITE_FAULTS_PROGRAM"] = s.executable;
            return opt;
        };
        auto r = walk::run_with(with_kill, box, unused, s.keys, "");
        if (r.status != 128 + SIGKILL) break;  // fewer changes than k: the run completed
        ++killed;
        check_after_crash(s, box, before, after, "killed after change " + std::to_string(k));
    }
    EXPECT_GT(killed, 0) << "the run changes no file";
    record(s.label + ": killed after each of its " + std::to_string(killed) + " file changes");
}

TEST_P(CrashSoak, KilledAtRandomMoments) {
    const Scenario& s = GetParam();
    e2e::Sandbox clean, logs;
    s.setup(clean);
    const auto before = walk::snapshot(clean, s.files);
    auto t0 = std::chrono::steady_clock::now();
    walk::run_with(s, clean, logs, s.keys, "");
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    const auto after = walk::snapshot(clean, s.files);

    std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(s.label)));
    std::uniform_int_distribution<long> moment(0, std::max<long>(1000, took.count()));
    int runs = random_runs(), stopped = 0;
    for (int i = 0; i < runs; ++i) {
        e2e::Sandbox box;
        s.setup(box);
        auto delay = std::chrono::microseconds(moment(random));
        int status = run_and_kill(s, box, delay);
        stopped += status == 128 + SIGKILL;
        check_after_crash(s, box, before, after, "killed after " + std::to_string(delay.count()) + " us");
    }
    record(s.label + ": " + std::to_string(runs) + " random kills, " + std::to_string(stopped) + " in the middle of the run");
}

INSTANTIATE_TEST_SUITE_P(Programs, CrashSoak, testing::ValuesIn(walk::changing_scenarios()),
                         [](const testing::TestParamInfo<Scenario>& i) {
                             std::string n = i.param.label;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace

namespace walk {
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.label; }
}  // namespace walk
