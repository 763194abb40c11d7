// A real terminal for end-to-end tests: a detached tmux server of the test's own, keys
// sent with `tmux send-keys`, the screen read back with `tmux capture-pane` (colours
// included), so a test sees what a user would see.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {

std::string shell_quote(const std::string& s);
// Runs a shell command and returns what it printed (stdout and stderr).
std::string run_command(const std::string& cmd);
bool have_tmux();

// A cell as capture-pane -e shows it: its character and the SGR colour numbers.
struct Shown {
    std::string ch;
    int fg = 39, bg = 49;
    bool blink = false;
};
// capture-pane -e carries the colours on from one line to the next.
std::vector<Shown> parse_sgr_line(const std::string& line, Shown& cur);
std::vector<std::vector<Shown>> parse_sgr(const std::vector<std::string>& lines);

// One detached tmux server of its own, removed with the test; its one session "probe"
// runs a shell script.
class Tmux {
public:
    Tmux() { reset(); }
    ~Tmux();
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    // A new server for the next run.
    void reset();
    std::string tmux(const std::string& args) const;
    // Starts `script` (shell commands) in a window of cols x rows with `cwd` as its
    // working directory.
    void start_script(const std::string& script, const std::string& cwd, int cols = 80, int rows = 25);

    std::vector<std::string> text() const;
    std::vector<std::string> coloured() const;
    std::string text_joined() const;
    std::string display(const std::string& format) const;
    // Sends keys as `tmux send-keys` takes them (for example "Enter", "-l 'abc'").
    void keys(const std::string& args) const;

    // Waits until the screen holds `what` (timing differs between machines: never a
    // fixed sleep).
    bool wait_for(const std::string& what, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    bool wait_until(const std::function<bool()>& ok, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    Sandbox& scratch() { return *dir_; }

private:
    std::string socket_;
    std::unique_ptr<Sandbox> dir_;
};

}  // namespace e2e
