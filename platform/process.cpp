/*
 * Wraps the operating system calls for starting a program, reading the command line, environment
 * and date, and handling short-lived private files. exec_program passes its values on through the
 * environment, where take_environment can fetch and remove them. The functions keep no state of
 * their own, but several read or change the environment of the whole process.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/errors.h"
#include "platform/files.h"

namespace platform {

int exec_program(const std::string& path, const std::vector<std::pair<std::string, std::string>>& env) {
    std::string target = path.find('/') == std::string::npos ? "./" + path : path;
    target = resolve_name(target);
    // execv hands on this process's own environment, so the values must be set here first; they
    // are removed again if the start fails.
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    char* argv[] = {const_cast<char*>(target.c_str()), nullptr};
    ::execv(target.c_str(), argv);
    // Saved at once, since the unsetenv calls below may change errno.
    int err = errno;
    for (const auto& [k, v] : env) ::unsetenv(k.c_str());
    return err;
}

std::vector<std::string> command_line_words() {
    std::string all = read_whole_file("/proc/self/cmdline");
    std::vector<std::string> args;
    std::string cur;
    for (char c : all) {
        // Each argument ends in a zero byte, so an empty one still takes its place in args and the
        // program name stays at index 0.
        if (c == '\0') {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) args.push_back(cur);
    // The words are what the blanks and tabs of the whole command line separate.
    std::vector<std::string> words;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string w;
        // The added blank pushes out the last word. An argument "A  B" gives the two words A and
        // B, and an empty argument gives none.
        for (char c : args[i] + " ") {
            if (c == ' ' || c == '\t') {
                if (!w.empty()) words.push_back(w);
                w.clear();
            } else {
                w += c;
            }
        }
    }
    return words;
}

std::string system_date() {
    // An empty SUITE_TODAY counts as unset; a longer value is cut to ten characters.
    if (const char* fixed = std::getenv("SUITE_TODAY"); fixed && *fixed) return std::string(fixed).substr(0, 10);
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
    return buf;
}

std::string take_environment(const char* name) {
    const char* v = std::getenv(name);
    // Copied before the variable is removed, as the pointer from getenv may not outlive it.
    std::string value = v ? v : "";
    ::unsetenv(name);
    return value;
}

bool read_private_file(const std::string& path, std::string& content) {
    // When the file is not readable, content keeps what it held.
    if (::access(path.c_str(), R_OK) != 0) return false;
    content = read_whole_file(path);
    return true;
}

void remove_private_file(const std::string& path) { ::unlink(path.c_str()); }

std::string errno_text(int err) { return std::strerror(err); }

std::string write_private_temp_file(const std::string& prefix, const std::string& content) {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    // mkstemp replaces the six X in place, so from here on templ is the real path.
    int fd = ::mkstemp(templ.data());
    if (fd < 0) raise_errno(errno, FileOp::open_write, templ);
    ::fchmod(fd, 0600);
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so it is reported as a full disk.
            int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(templ.c_str());
            raise_errno(err, FileOp::write, templ);
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return templ;
}

}  // namespace platform
