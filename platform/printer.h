// Printer targets: the device a printed report is sent to, opened by its name.
//   a path        a device node, or a file, which is opened empty as a device would be;
//   LPT1, LPT1:, PRN (any letter case)
//                 the system spooler, `lp -o raw` fed through a pipe, when lp is on PATH;
//   |command words
//                 a pipe to that command, started directly (never through a shell);
//                 the command is looked up on PATH when it has no "/".
// Bytes go out exactly as given: code page 437 text and control strings unchanged,
// no line ever wrapped. Failures are the printer codes of the error handler.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

class Printer {
public:
    // Opens the target; a target that cannot be opened (no spooler, a command that
    // cannot be started, a device that is missing or refuses) raises code 68.
    explicit Printer(const std::string& name);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Sends bytes[done..]; `done` advances as bytes are taken, so that a step tried
    // again after a failure does not send the same bytes twice. Raises 24 (time-out),
    // 27 (out of paper: no room left) or 25 (device fault, the pipe's reader gone).
    void write(std::string_view bytes, std::size_t& done);
    // Closes the device; for a spooler or pipe waits for the command to end, and a
    // command that failed raises 25 (once: the printer is closed all the same).
    void close();
    bool is_open() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    int fd_ = -1;
    pid_t child_ = -1;
};

// True for the names that mean the system spooler.
bool is_spooler_name(std::string_view name);
// The words of "|command words" (blanks and tabs separate them).
std::vector<std::string> pipe_command_words(std::string_view name);
// Closes every printer still open (closing all files before a hand-over or at an
// unrecoverable error closes printers too).
void close_all_printers();

}  // namespace platform
