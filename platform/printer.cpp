#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/errors.h"
#include "platform/faults.h"

extern char** environ;

namespace platform {

namespace {

// Never destroyed, like the registry of open files: closed printers may be taken out
// of it by destructors that run at exit.
std::set<Printer*>& open_printers() {
    static auto* printers = new std::set<Printer*>;
    return *printers;
}

// The first executable `name` in the directories of PATH ("" when there is none).
std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string::npos) return {};
        start = colon + 1;
    }
}

int write_code(int err) {
    switch (err) {
    case EAGAIN:
    case ETIMEDOUT: return code::device_timeout;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return code::out_of_paper;
    default: return code::device_fault;  // EPIPE (the reader is gone), EIO, ...
    }
}

}  // namespace

bool is_spooler_name(std::string_view name) {
    for (std::string_view s : {"LPT1", "LPT1:", "PRN"})
        if (name.size() == s.size() && ::strncasecmp(name.data(), s.data(), s.size()) == 0) return true;
    return false;
}

std::vector<std::string> pipe_command_words(std::string_view name) {
    std::vector<std::string> words;
    if (!name.empty() && name[0] == '|') name.remove_prefix(1);
    std::string w;
    for (char c : name) {
        if (c == ' ' || c == '\t') {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) words.push_back(w);
    return words;
}

Printer::Printer(const std::string& name) : name_(name) {
    if (int err = faults::injected(faults::Op::open)) raise(code::device_unavailable, name + ": " + std::strerror(err));
    std::vector<std::string> argv;
    std::string program;
    if (is_spooler_name(name)) {
        program = find_on_path("lp");
        if (program.empty()) raise(code::device_unavailable, "no print spooler: lp is not on PATH");
        argv = {"lp", "-o", "raw"};
    } else if (!name.empty() && name[0] == '|') {
        argv = pipe_command_words(name);
        if (argv.empty()) raise(code::device_unavailable, "printer pipe without a command");
        program = argv[0].find('/') != std::string::npos ? argv[0] : find_on_path(argv[0]);
        if (program.empty()) raise(code::device_unavailable, argv[0] + ": command not found");
    } else {
        if (name.empty() || name.find('\0') != std::string::npos) raise(code::device_unavailable, "no printer named");
        struct stat st;
        bool device = ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
        if (device && S_ISDIR(st.st_mode)) raise(code::device_unavailable, name + " is a directory");
        // A device is written as it is; a plain file is started empty, as a printer
        // starts with a clean page.
        int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (device ? 0 : O_CREAT | O_TRUNC);
        int fd;
        do fd = ::open(name.c_str(), flags, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) raise(code::device_unavailable, name + ": " + std::strerror(errno));
        fd_ = fd;
        open_printers().insert(this);
        return;
    }

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) raise(code::device_unavailable, std::string("pipe: ") + std::strerror(errno));
    // The printer's end of the pipe must not die with the program: a reader that goes
    // away is a device fault, reported like any other.
    ::signal(SIGPIPE, SIG_IGN);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // The command's own chatter ("request id is ...") must not land on the screen.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    int err = ::posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[0]);
    if (err != 0) {
        ::close(fds[1]);
        raise(code::device_unavailable, program + ": " + std::strerror(err));
    }
    fd_ = fds[1];
    child_ = pid;
    open_printers().insert(this);
}

Printer::~Printer() {
    try {
        close();
    } catch (const SuiteError&) {
        // Nothing is left to report it to once the report device is gone.
    }
}

void Printer::write(std::string_view bytes, std::size_t& done) {
    if (fd_ < 0) raise(code::device_fault, name_ + ": printer not open");
    if (int err = faults::injected(faults::Op::print)) raise(write_code(err), name_ + ": " + std::strerror(err));
    if (int err = faults::injected(faults::Op::write)) raise(write_code(err), name_ + ": " + std::strerror(err));
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            raise(write_code(err), name_ + ": " + std::strerror(err));
        }
        if (n == 0) raise(code::device_fault, name_ + ": nothing written");
        done += static_cast<std::size_t>(n);
    }
}

void Printer::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    open_printers().erase(this);
    if (child_ < 0) return;
    int status = 0;
    pid_t r;
    do r = ::waitpid(child_, &status, 0);
    while (r < 0 && errno == EINTR);
    child_ = -1;
    if (r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        raise(code::device_fault, name_ + ": the printing command failed");
}

void close_all_printers() {
    while (!open_printers().empty()) {
        try {
            (*open_printers().begin())->close();
        } catch (const SuiteError&) {
            // Closing everything goes on; the failure was the command's own.
        }
    }
}

}  // namespace platform
