/*
 * Drives a private tmux server through shell commands and turns its captured screen into text or
 * coloured cells. Every Tmux method reaches the server through tmux(), which names it by socket_,
 * and start_script puts its script in the directory held by dir_. A test starts a script, sends
 * keys, polls with wait_for or wait_until, then reads the screen; coloured() supplies the lines
 * that parse_sgr takes. The session name is fixed, so another start_script needs a reset() first.
 */
#include "tests/e2e/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace e2e {

using namespace std::chrono_literals;

// Single quotes keep everything literal except a quote itself, which closes the string, adds an
// escaped quote and reopens it: a'b becomes 'a'\''b'. An empty string gives '', still one
// argument.
std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The exit status is dropped, and a failed popen looks like a command that printed nothing, so
// callers can judge only by the text.
std::string run_command(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

bool have_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// `cur` is both input and output: each cell copies it, and what it holds at the end of the line is
// where the next line starts.
std::vector<Shown> parse_sgr_line(const std::string& line, Shown& cur) {
    std::vector<Shown> cells;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
            // The sequence runs to its first letter. Those not ending in 'm' are skipped, and an
            // unfinished one ends the line.
            std::size_t j = i + 2;
            while (j < line.size() && !std::isalpha(static_cast<unsigned char>(line[j]))) ++j;
            if (j < line.size() && line[j] == 'm') {
                std::vector<int> ps;
                std::string num;
                // The added ";" flushes the last number. An empty number counts as 0, so a bare
                // ESC[m resets like ESC[0m.
                for (char c : line.substr(i + 2, j - i - 2) + ";") {
                    if (c == ';') {
                        ps.push_back(num.empty() ? 0 : std::stoi(num));
                        num.clear();
                    } else {
                        num += c;
                    }
                }
                for (std::size_t k = 0; k < ps.size(); ++k) {
                    int p = ps[k];
                    if (p == 0) cur.fg = 39, cur.bg = 49, cur.blink = false;
                    else if (p == 5) cur.blink = true;
                    else if (p == 25) cur.blink = false;
                    else if ((p >= 30 && p <= 39) || (p >= 90 && p <= 97)) cur.fg = p;
                    else if ((p >= 40 && p <= 49) || (p >= 100 && p <= 107)) cur.bg = p;
                    else if ((p == 38 || p == 48) && k + 2 < ps.size() && ps[k + 1] == 5) {
                        int n = ps[k + 2];
                        int code = n < 8 ? 30 + n : n < 16 ? 90 + n - 8 : 1000 + n;
                        if (p == 38) cur.fg = code;
                        else cur.bg = code + 10;
                        k += 2;
                    }
                }
            }
            i = j + 1;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(line[i]);
        // The UTF-8 lead byte gives the length, so a box-drawing character starting with 0xE2
        // takes three bytes but makes one cell.
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        Shown s = cur;
        s.ch = line.substr(i, len);
        cells.push_back(s);
        i += len;
    }
    return cells;
}

std::vector<std::vector<Shown>> parse_sgr(const std::vector<std::string>& lines) {
    std::vector<std::vector<Shown>> rows;
    Shown cur;
    for (const auto& l : lines) rows.push_back(parse_sgr_line(l, cur));
    return rows;
}

// The body runs before dir_ is destroyed, so the server is told to stop while the script's
// directory still exists.
Tmux::~Tmux() { tmux("kill-server"); }

void Tmux::reset() {
    static std::atomic<int> counter{0};
    if (!socket_.empty()) tmux("kill-server");
    // The process id separates parallel test processes, the counter separates servers within one:
    // process 4711 gets suite-term-4711-0, then suite-term-4711-1.
    socket_ = "suite-term-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    dir_ = std::make_unique<Sandbox>();
}

std::string Tmux::tmux(const std::string& args) const {
    // `-f /dev/null` keeps the user's own tmux configuration out. `args` goes to the shell as it
    // stands, so callers quote what needs it.
    return run_command("tmux -L " + socket_ + " -f /dev/null " + args);
}

void Tmux::start_script(const std::string& script, const std::string& cwd, int cols, int rows) {
    std::string path = dir_->file("run.sh");
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // tmux starts sh on it.
    std::ofstream(path) << script;
    std::string out = tmux("new-session -d -s probe -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
                           " -c " + shell_quote(cwd) + " " + shell_quote("sh " + path));
    if (!out.empty()) std::fprintf(stderr, "tmux: %s\n", out.c_str());
}

std::vector<std::string> Tmux::text() const { return split_lines(tmux("capture-pane -p -t probe")); }
std::vector<std::string> Tmux::coloured() const { return split_lines(tmux("capture-pane -p -e -t probe")); }
std::string Tmux::text_joined() const {
    std::string all;
    for (auto& l : text()) all += l + "\n";
    return all;
}
std::string Tmux::display(const std::string& format) const {
    std::string s = tmux("display-message -p -t probe " + shell_quote(format));
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}
void Tmux::keys(const std::string& args) const {
    std::string out = tmux("send-keys -t probe " + args);
    if (!out.empty()) std::fprintf(stderr, "tmux send-keys: %s\n", out.c_str());
}
bool Tmux::wait_for(const std::string& what, std::chrono::milliseconds limit) const {
    return wait_until([&] { return text_joined().find(what) != std::string::npos; }, limit);
}
bool Tmux::wait_until(const std::function<bool()>& ok, std::chrono::milliseconds limit) const {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The check comes before the deadline test, so even a zero limit tries once.
        if (ok()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
}

}  // namespace e2e
