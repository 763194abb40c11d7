/*
 * Runs a program without a terminal: keys come from a script and the screen goes to a log as text.
 * read_key takes keys through fetch_head, which holds one key of lookahead in head_; polls and
 * waiting reads share that key but treat it differently. Waiting reads, finish and hand_over each
 * write a numbered frame. An unusable or exhausted script ends the process with its own exit
 * status.
 */
#include "platform/headless_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"

namespace platform {

HeadlessConsole::HeadlessConsole(std::function<int()> next_byte, std::string frame_log, bool attrs,
                                 std::string program)
    : script_(std::move(next_byte)), log_path_(std::move(frame_log)), attrs_(attrs), program_(std::move(program)) {
    // With an empty path or a failed open log_fd_ stays -1, and log then drops its text.
    if (!log_path_.empty()) log_fd_ = ::open(log_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

HeadlessConsole::~HeadlessConsole() {
    if (log_fd_ >= 0) ::close(log_fd_);
}

void HeadlessConsole::log(const std::string& text) {
    if (log_fd_ < 0) return;
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(log_fd_, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::string HeadlessConsole::frame_text(const std::string& why) const {
    std::string out = "=== " + program_ + " frame " + std::to_string(frames_) + ": " + why + " cursor " +
                      std::to_string(screen_.row()) + "," + std::to_string(screen_.col()) +
                      (screen_.cursor_visible() ? " on" : " off") + "\n";
    for (int r = 1; r <= screen_rows; ++r) {
        // Rows and columns count from 1. Characters outside ASCII take several bytes, so lines can
        // be longer than screen_cols bytes.
        for (int c = 1; c <= screen_cols; ++c) out += cp437_to_utf8(screen_.char_at(r, c));
        out += '\n';
    }
    if (attrs_) {
        static const char hex[] = "0123456789abcdef";
        for (int r = 1; r <= screen_rows; ++r) {
            for (int c = 1; c <= screen_cols; ++c) {
                auto a = screen_.attr_at(r, c);
                // One attribute becomes two hex digits, high half first: 31 is written as 1f.
                out += hex[a >> 4];
                out += hex[a & 15];
            }
            out += '\n';
        }
    }
    return out;
}

void HeadlessConsole::write_frame(const std::string& why) {
    ++frames_;
    if (log_fd_ >= 0) log(frame_text(why));
}

// The script is read only when no key is held, and never again after its end. The poll count
// starts over with each fetch, so polls made before one key do not count for the next.
bool HeadlessConsole::fetch_head() {
    if (head_) return true;
    if (script_done_) return false;
    try {
        head_ = script_.next();
    } catch (const KeyScriptError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::exit(2);
    }
    polls_ = 0;
    if (!head_) script_done_ = true;
    return head_.has_value();
}

std::string HeadlessConsole::read_key(bool wait) {
    if (!wait) {
        // A poll sees only a key marked {Poll N}, once N polls have been made. Until the
        // next key is taken, polls before a plain key (or after the script's end) count
        // nothing and see nothing.
        if (!fetch_head() || head_->poll == 0) {
            polls_see_nothing_ = true;
            return {};
        }
        // With a poll value of 3 the first two polls return "" and the third takes the key. A
        // waiting read takes it at once, whatever its value.
        if (++polls_ < head_->poll) return {};
    } else {
        ++waits_;
        // Logged before the key is fetched, so the frame shows the screen the program was waiting
        // on even when the script has run out.
        write_frame("key " + std::to_string(waits_));
        if (!fetch_head()) {
            std::fprintf(stderr, "key script exhausted\n");
            // Keeps a finish called during exit from adding an exit frame.
            finished_ = true;
            std::exit(3);
        }
    }
    std::string code = std::move(head_->code);
    head_.reset();
    // The next key may be one that polls can see, so polls must be asked for again.
    polls_see_nothing_ = false;
    return code;
}

void HeadlessConsole::tone(int hz, double ticks) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "=== tone %d Hz %g ticks\n", hz, ticks);
    log(buf);
}

void HeadlessConsole::beep() { log("=== beep\n"); }

void HeadlessConsole::finish(int status) {
    if (finished_) return;
    finished_ = true;
    write_frame("exit " + std::to_string(status));
}

// finished_ stays unset, so a program that goes on after a failed hand-over still logs its exit
// frame.
void HeadlessConsole::hand_over(const std::string& name) {
    write_frame("exec " + name);
}

}  // namespace platform
