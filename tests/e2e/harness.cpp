/*
 * Starts a program in a child process with its keys on standard input and its console set to
 * headless, waits for it under a time limit, and turns what it wrote into a RunResult. A test
 * fills a Sandbox with write and mkdir, calls run, then looks at the result and at the files left
 * in the directory. run fetches the captured output through read, and parse_log cuts the screen
 * log into frames and events. Frame takes rows and columns counted from 1, while the vectors
 * behind it count from 0.
 */
#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace fs = std::filesystem;

std::string bin_dir() { return SUITE_BIN_DIR_PATH; }
std::string test_bin_dir() { return SUITE_TEST_BIN_DIR_PATH; }
std::string program(const std::string& name) { return bin_dir() + "/" + name; }
std::string test_program(const std::string& name) { return test_bin_dir() + "/" + name; }

// An r outside the captured rows throws std::out_of_range; 0 does too, since -1 turns into a huge
// index.
std::string Frame::row_text(int r) const {
    std::string s = lines.at(static_cast<std::size_t>(r - 1));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

namespace {
// Byte offset of character column c (1-based) in a UTF-8 line.
std::size_t utf8_offset(const std::string& s, int c) {
    std::size_t i = 0;
    // One pass steps over a lead byte and the 10xxxxxx bytes after it, so with a two-byte
    // character in column 1, column 2 is at offset 2. A column past the end gives s.size().
    for (int col = 1; col < c && i < s.size(); ++col) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}
}  // namespace

std::string Frame::text_at(int r, int c, int width) const {
    const std::string& s = lines.at(static_cast<std::size_t>(r - 1));
    std::size_t a = utf8_offset(s, c), b = utf8_offset(s, c + width);
    return s.substr(a, b - a);
}

// A cell takes two hex digits: column 3 reads offsets 4 and 5, and "4f" comes back as 79. In a
// frame without attribute lines, at() throws.
int Frame::attr_at(int r, int c) const {
    return std::stoi(attrs.at(static_cast<std::size_t>(r - 1)).substr(static_cast<std::size_t>(2 * (c - 1)), 2),
                     nullptr, 16);
}

// The pointer aims into frames, so it holds only while this result lives and its vector is
// unchanged. The test is on the prefix, so "key 1" also finds "key 12".
const Frame* RunResult::find(const std::string& why) const {
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (it->why.rfind(why, 0) == 0) return &*it;
    return nullptr;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    // "a\n\nb" gives three lines, the middle one empty, but "a\n" gives one, because pos then
    // equals the size.
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return out;
}

void parse_log(const std::string& log, std::vector<Frame>& frames, std::vector<std::string>& events) {
    auto lines = split_lines(log);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.rfind("=== ", 0) != 0) continue;
        auto fpos = l.find(" frame ");
        if (fpos == std::string::npos) {
            events.push_back(l);
            continue;
        }
        // From "=== TAXSUM frame 3: key 3 cursor 10,50 on" come program TAXSUM, number 3, why "key
        // 3", row 10, col 50 and cursor_on true.
        Frame f;
        f.program = l.substr(4, fpos - 4);
        auto colon = l.find(": ", fpos);
        f.number = std::stoi(l.substr(fpos + 7, colon - fpos - 7));
        // Searched from the right, so a why that itself holds " cursor " stays whole.
        auto cur = l.rfind(" cursor ");
        f.why = l.substr(colon + 2, cur - colon - 2);
        std::string rest = l.substr(cur + 8);
        auto comma = rest.find(',');
        auto space = rest.find(' ');
        f.row = std::stoi(rest.substr(0, comma));
        f.col = std::stoi(rest.substr(comma + 1, space - comma - 1));
        f.cursor_on = rest.substr(space + 1) == "on";
        // ++i moves the outer loop on as well, so these rows are not tried as headers, even one
        // starting with "=== ". A log cut short gives a frame with fewer rows.
        for (int r = 0; r < 25 && i + 1 < lines.size(); ++r) f.lines.push_back(lines[++i]);
        // Attribute lines follow when they are 160 hex digits.
        if (i + 1 < lines.size() && lines[i + 1].size() == 160 && lines[i + 1].find_first_not_of("0123456789abcdef") == std::string::npos)
            for (int r = 0; r < 25 && i + 1 < lines.size(); ++r) f.attrs.push_back(lines[++i]);
        // Taken before push_back, so the number is this frame's index in frames, and events keeps
        // tones and frames in one order.
        events.push_back("frame " + std::to_string(frames.size()));
        frames.push_back(std::move(f));
    }
}

Sandbox::Sandbox() {
    std::string templ = (fs::temp_directory_path() / "suite-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable buffer, and templ then holds the
    // real name.
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

Sandbox::~Sandbox() {
    // With an error code, remove_all reports a file system error here instead of throwing out of
    // the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void Sandbox::write(const std::string& name, const std::string& bytes) const {
    fs::path p = fs::path(path_) / name;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened reads as an empty string, so run needs no special case for a program
// that made no screen log.
std::string Sandbox::read(const std::string& name) const {
    std::ifstream in(fs::path(path_) / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Sandbox::exists(const std::string& name) const { return fs::exists(fs::path(path_) / name); }

void Sandbox::mkdir(const std::string& name) const { fs::create_directories(fs::path(path_) / name); }

RunResult Sandbox::run(const std::string& prog, const std::string& keys, RunOptions opts) const {
    std::string dir = opts.dir.empty() ? path_ : opts.dir;
    std::string tag = std::to_string(::getpid()) + "-" + std::to_string(std::rand());
    std::string keys_file = path_ + "/.keys-" + tag, out_file = path_ + "/.out-" + tag,
                err_file = path_ + "/.err-" + tag, log_file = path_ + "/.screen-" + tag,
                ctx_file = path_ + "/.ctx-" + tag;
    {
        // The end of the block closes the file, so the keys are written out before the child opens
        // it.
        std::ofstream k(keys_file, std::ios::binary);
        k << keys;
    }
    if (!opts.context_json.empty()) {
        std::ofstream c(ctx_file, std::ios::binary);
        c << opts.context_json;
    }
    pid_t pid = ::fork();
    // The child leads its own process group, so the kill at the deadline, sent to -pid, also
    // reaches programs it started in that group. It leaves by _exit, which skips the exit handlers
    // and stream buffers copied from the parent.
    if (pid == 0) {
        ::setpgid(0, 0);
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        int in = ::open(keys_file.c_str(), O_RDONLY);
        int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::setenv("SUITE_CONSOLE", "headless", 1);
        ::setenv("SUITE_SCREEN", log_file.c_str(), 1);
        if (opts.attrs) ::setenv("SUITE_SCREEN_ATTRS", "1", 1);
        else ::unsetenv("SUITE_SCREEN_ATTRS");
        ::setenv("SUITE_TODAY", opts.today.c_str(), 1);
        ::unsetenv("SUITE_KEYS_PENDING");
        ::unsetenv("SUITE_CONTEXT_TEMP");
        if (!opts.context_json.empty()) ::setenv("SUITE_CONTEXT", ctx_file.c_str(), 1);
        else ::unsetenv("SUITE_CONTEXT");
        ::setenv("TMPDIR", path_.c_str(), 1);
        // Set last, so a test can replace any variable above, TMPDIR included.
        for (const auto& [k, v] : opts.env) ::setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(prog.c_str()));
        for (auto& a : opts.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(prog.c_str(), argv.data());
        ::_exit(127);
    }
    RunResult r;
    int wstatus = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(opts.timeout_seconds);
    for (;;) {
        // WNOHANG returns at once while the child runs, which lets the loop watch the deadline
        // between short sleeps.
        pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            // The program's own standard error is appended below, so this note comes first.
            r.err = "timed out\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A signal shows as 128 plus its number: SIGSEGV gives 139, and the SIGKILL after a timeout
    // 137.
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = read(fs::path(out_file).filename().string());
    r.err += read(fs::path(err_file).filename().string());
    r.log = read(fs::path(log_file).filename().string());
    parse_log(r.log, r.frames, r.events);
    for (auto& f : {keys_file, out_file, err_file, log_file, ctx_file}) ::unlink(f.c_str());
    return r;
}

std::string context_json(const std::map<std::string, std::string>& fields) {
    // Values are raw JSON (a number or a quoted string), so that any member can be set.
    std::map<std::string, std::string> all = {
        {"color_normal", "7"},  {"color_background", "0"}, {"color_highlight", "15"},
        {"color_input", "112"}, {"color_bar", "112"},      {"color_warning", "79"},
    };
    // A field replaces the default of the same name or adds a member; a text must bring its own
    // JSON quotes.
    for (const auto& [k, v] : fields) all[k] = v;
    std::string out = "{";
    bool first = true;
    for (const auto& [k, v] : all) {
        out += (first ? "\"" : ", \"") + k + "\": " + v;
        first = false;
    }
    return out + "}";
}

}  // namespace e2e
