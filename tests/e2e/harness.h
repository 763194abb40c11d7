// End-to-end harness: runs the real programs headless in a scratch directory with a
// key script, and reads back the frame log, the exit status and the files they wrote.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace e2e {

struct Frame {
    std::string program;
    int number = 0;
    std::string why;  // "key 3", "exit 0", "exec MAINMNU"
    int row = 0, col = 0;
    bool cursor_on = false;
    std::vector<std::string> lines;  // 25 lines of 80 characters (UTF-8)
    std::vector<std::string> attrs;  // 25 lines of 160 hex digits, with attrs on
    // Row r (1..25) as text with trailing blanks removed.
    std::string row_text(int r) const;
    // Columns c..c+width-1 of row r, exactly.
    std::string text_at(int r, int c, int width) const;
    int attr_at(int r, int c) const;
};

struct RunResult {
    int status = -1;
    std::string out, err;
    std::string log;                  // the whole frame log
    std::vector<Frame> frames;
    std::vector<std::string> events;  // "=== tone 1200 Hz 3 ticks", "=== beep", in order
    const Frame& last() const { return frames.back(); }
    // The last frame whose why starts with `why` (for example "exec").
    const Frame* find(const std::string& why) const;
};

struct RunOptions {
    std::string dir;                                // working directory (default: the sandbox)
    std::string context_json;                       // written to a file and passed in SUITE_CONTEXT
    std::vector<std::string> args;                  // command-line words
    std::map<std::string, std::string> env;         // extra environment
    bool attrs = false;                             // SUITE_SCREEN_ATTRS=1
    std::string today = "04-02-1991";               // SUITE_TODAY
    int timeout_seconds = 60;
};

// A scratch directory removed at the end of the test.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    void mkdir(const std::string& name) const;

    // Runs `program` (a path) headless with `keys` as its key script.
    RunResult run(const std::string& program, const std::string& keys, RunOptions opts = {}) const;

private:
    std::string path_;
};

// Where the build put the suite's programs and the test programs.
std::string bin_dir();
std::string test_bin_dir();
std::string program(const std::string& name);       // bin_dir() + "/" + name
std::string test_program(const std::string& name);  // test_bin_dir() + "/" + name

// Parses a frame log.
void parse_log(const std::string& log, std::vector<Frame>& frames, std::vector<std::string>& events);

// Splits a text into lines at "\n" (a "\r" before it removed); a last line without a
// line end counts too.
std::vector<std::string> split_lines(const std::string& text);

// A minimal context as GATEKPR would hand it on: colours and directories set.
std::string context_json(const std::map<std::string, std::string>& fields);

}  // namespace e2e
