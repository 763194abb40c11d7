// The console of the tests: keys from a key script, each waited-for key and the end of
// the program logged as a frame of the screen (SUITE_SCREEN), tones logged, never played.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/keyscript.h"

namespace platform {

class HeadlessConsole : public Console {
public:
    // `next_byte` gives the script byte by byte (-1 at its end); `frame_log` is the
    // path frames are appended to (empty: none); `attrs` adds the attribute lines.
    HeadlessConsole(std::function<int()> next_byte, std::string frame_log, bool attrs, std::string program);
    ~HeadlessConsole() override;

    std::string read_key(bool wait) override;
    void tone(int hz, double ticks) override;
    void beep() override;
    void flush() override {}
    void finish(int status) override;
    void hand_over(const std::string& name) override;
    std::string pending_input() const override { return head_ ? head_->raw : std::string{}; }

    // The frame as the log shows it (tests of the library read it directly).
    std::string frame_text(const std::string& why) const;

private:
    void log(const std::string& text);
    void write_frame(const std::string& why);
    bool fetch_head();

    KeyScript script_;
    std::optional<ScriptKey> head_;
    int polls_ = 0;
    bool script_done_ = false;
    std::string log_path_;
    int log_fd_ = -1;
    bool attrs_;
    std::string program_;
    int frames_ = 0, waits_ = 0;
    bool finished_ = false;
};

}  // namespace platform
