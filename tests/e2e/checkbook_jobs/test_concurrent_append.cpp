// Two stations appending to one file at the same moment: both CHKBOOKs have the file
// open and are held at the last question before their append; then both are let go at
// once. Each must land on a record of its own, whatever each knew of the file's length
// when it opened it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "datafiles/checks.h"
#include "datafiles/record_file.h"
#include "tests/e2e/checkbook_jobs/jobs_fixtures.h"

namespace {

// A CHKBOOK whose keys arrive through a pipe, so that the test decides when it goes on.
class Station {
public:
    Station(const e2e::Sandbox& box, const std::string& name, const std::string& option_word) : box_(box) {
        log_ = box.file(".screen-" + name);
        const std::string ctx = box.file(".ctx-" + name);
        box.write(".ctx-" + name, chk::context(box, option_word));
        const std::string err = box.file(".err-" + name);
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[1]);
            if (::chdir(box.path().c_str()) != 0) ::_exit(127);
            int out = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fds[0], 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::setenv("SUITE_CONSOLE", "headless", 1);
            ::setenv("SUITE_SCREEN", log_.c_str(), 1);
            ::setenv("SUITE_TODAY", "04-02-1991", 1);
            ::setenv("SUITE_CONTEXT", ctx.c_str(), 1);
            ::unsetenv("SUITE_CONTEXT_TEMP");
            ::unsetenv("SUITE_KEYS_PENDING");
            ::unsetenv("SUITE_SCREEN_ATTRS");
            const std::string prog = e2e::program("CHKBOOK");
            char* argv[] = {const_cast<char*>(prog.c_str()), nullptr};
            ::execv(prog.c_str(), argv);
            ::_exit(127);
        }
        ::close(fds[0]);
        keys_ = fds[1];
    }
    ~Station() {
        if (keys_ >= 0) ::close(keys_);
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void type(const std::string& keys) {
        ASSERT_EQ(::write(keys_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    void close_keys() {
        ::close(keys_);
        keys_ = -1;
    }
    // True once the program waits for a key with the cursor at (row, col).
    bool waiting_at(int row, int col) const {
        std::vector<e2e::Frame> frames;
        std::vector<std::string> events;
        e2e::parse_log(box_.read(log_.substr(box_.path().size() + 1)), frames, events);
        return !frames.empty() && frames.back().why.starts_with("key") && frames.back().row == row &&
               frames.back().col == col;
    }
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        done_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    const e2e::Sandbox& box_;
    std::string log_;
    pid_t pid_ = -1;
    int keys_ = -1;
    bool done_ = false;
};

bool both_waiting(const Station& a, const Station& b, int row, int col) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (a.waiting_at(row, col) && b.waiting_at(row, col)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

struct Case {
    std::string name, option_word, file;
    int record_length;
    // Keys up to the last question before the append, for a payee (or whom) of `n`.
    std::string (*before)(int n);
    int row, col;  // where that question waits
    std::string after;
};

std::string manual_entry_keys(int n) {
    return "YOCT{Enter}{Enter}S{Enter}" + std::to_string(n) + "{Enter}10{Enter}{Enter}110{Enter}11{Enter}1000{Enter}120{Enter}";
}
std::string cash_keys(int n) { return "EY{Enter}I{Enter}5{Enter}STATION " + std::to_string(n) + "{Enter}X{Enter}"; }

TEST(ConcurrentAppend, TwoStationsAppendingAtOnceKeepBothRecords) {
    const Case cases[] = {
        {"month check file", "ENTER", "OCT.PAY", datafiles::CheckLine::length, manual_entry_keys, 18, 52, "{Enter}N"},
        {"cash register", "CASH", "CASH.PAY", datafiles::CashTransaction::length, cash_keys, 15, 40, "{Enter}NQ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Sandbox box;
        chk::write_district(box);
        box.write("BUDGET", jobs::budget_file({{110, 11, 1000, 120}}));
        chk::install_wagemnu(box);
        Station a(box, "a", c.option_word), b(box, "b", c.option_word);
        a.type(c.before(1));
        b.type(c.before(2));
        // Both have opened the file (it is still empty) and wait before their append.
        ASSERT_TRUE(both_waiting(a, b, c.row, c.col));
        a.type(c.after);
        b.type(c.after);
        a.close_keys();
        b.close_keys();
        EXPECT_EQ(a.wait(), 0) << box.read(".err-a");
        EXPECT_EQ(b.wait(), 0) << box.read(".err-b");

        datafiles::RecordFile file(box.file(c.file), c.record_length);
        ASSERT_EQ(file.count(), 2);
        EXPECT_EQ(file.byte_size(), 2u * static_cast<unsigned>(c.record_length));
        std::set<std::string> stored;
        for (int n = 1; n <= 2; ++n) {
            const datafiles::Record r = file.read(n);
            stored.insert(c.option_word == "ENTER" ? std::to_string(r.get(datafiles::CheckLine::payee_number))
                                                   : r.get(datafiles::CashTransaction::to_or_from_whom));
        }
        const std::set<std::string> both = c.option_word == "ENTER"
                                               ? std::set<std::string>{"1", "2"}
                                               : std::set<std::string>{chk::pad("STATION 1", 30), chk::pad("STATION 2", 30)};
        EXPECT_EQ(stored, both);
    }
}

}  // namespace
