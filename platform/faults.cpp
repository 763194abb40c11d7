/*
 * Lets a test make a chosen system call fail, or end the process after a chosen number of file
 * changes. The environment is parsed once, on the first call of either public function, into one
 * static plan; later changes to the environment have no effect. The caller asks injected before
 * the real call and takes a nonzero answer as its errno, and reports a finished change through
 * changed. The counters have no lock, so exact counts need the calls to come from one thread.
 */
#include "platform/faults.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace platform::faults {

namespace {

struct Fault {
    Op op;
    long at;
    int err;
};

// calls is indexed by the numeric value of Op, so a new Op needs a larger array here and a name at
// the same position in op_names.
struct Plan {
    std::vector<Fault> faults;
    std::string log;
    long kill_after = 0;
    long calls[7] = {};
    long changes = 0;
};

// A name missing from the table becomes EIO, so the entry still injects a failure.
int errno_by_name(const std::string& name) {
    static const std::map<std::string, int> names = {
        {"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EACCES", EACCES}, {"EROFS", EROFS}, {"ENOENT", ENOENT},
        {"EMFILE", EMFILE}, {"EPERM", EPERM},   {"EDQUOT", EDQUOT}, {"ENXIO", ENXIO}, {"EPIPE", EPIPE},
        {"EAGAIN", EAGAIN}, {"EINVAL", EINVAL}, {"ENOTDIR", ENOTDIR}};
    auto it = names.find(name);
    return it == names.end() ? EIO : it->second;
}

// The name this process was started under, without its directory.
std::string program_name() {
    char buf[4096];
    // readlink adds no terminator, so the text is built from its length. When it fails the path is
    // empty, npos + 1 wraps to 0 and the name is "".
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    return path.substr(path.find_last_of('/') + 1);
}

std::string errno_name(int err) {
    static const std::map<int, std::string> names = {
        {ENOSPC, "ENOSPC"}, {EIO, "EIO"},       {EACCES, "EACCES"}, {EROFS, "EROFS"}, {ENOENT, "ENOENT"},
        {EMFILE, "EMFILE"}, {EPERM, "EPERM"},   {EDQUOT, "EDQUOT"}, {ENXIO, "ENXIO"}, {EPIPE, "EPIPE"},
        {EAGAIN, "EAGAIN"}, {EINVAL, "EINVAL"}, {ENOTDIR, "ENOTDIR"}};
    auto it = names.find(err);
    return it == names.end() ? std::to_string(err) : it->second;
}

Plan load() {
    Plan p;
    if (const char* only = std::getenv("SUITE_FAULTS_PROGRAM"); only && program_name() != only) return p;
    if (const char* log = std::getenv("SUITE_FAULTS_LOG")) p.log = log;
    if (const char* k = std::getenv("SUITE_KILL_AFTER_WRITES")) p.kill_after = std::atol(k);
    const char* settings = std::getenv("SUITE_FAULTS");
    if (!settings) return p;
    static const std::map<std::string, Op> ops = {{"open", Op::open},     {"read", Op::read},
                                                  {"write", Op::write},   {"sync", Op::sync},
                                                  {"rename", Op::rename}, {"delete", Op::remove},
                                                  {"print", Op::print}};
    std::string all = settings;
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t end = all.find(',', pos);
        std::string item = all.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? all.size() : end + 1;
        // For "write:3:ENOSPC" c1 is 5 and c2 is 7, giving write, 3 and ENOSPC. Without a first
        // colon the second search starts at npos and finds nothing either, so the item is skipped.
        auto c1 = item.find(':'), c2 = item.find(':', c1 == std::string::npos ? c1 : c1 + 1);
        if (c1 == std::string::npos || c2 == std::string::npos) continue;
        auto op = ops.find(item.substr(0, c1));
        if (op == ops.end()) continue;
        // A count that is no number reads as 0 and never fires, since counting starts at 1.
        p.faults.push_back({op->second, std::atol(item.substr(c1 + 1, c2 - c1 - 1).c_str()),
                            errno_by_name(item.substr(c2 + 1))});
    }
    return p;
}

Plan& plan() {
    static Plan p = load();
    return p;
}

}  // namespace

int injected(Op op) {
    Plan& p = plan();
    if (p.faults.empty()) return 0;
    // Counted before the search, so calls that succeed move the count too, and a fault fires once
    // because its number is passed only once.
    long n = ++p.calls[static_cast<int>(op)];
    static const char* const op_names[] = {"open", "read", "write", "sync", "rename", "delete", "print"};
    for (const Fault& f : p.faults) {
        if (f.op != op || f.at != n) continue;
        if (!p.log.empty()) {
            std::string line = std::string(op_names[static_cast<int>(op)]) + ":" + std::to_string(n) + ":" +
                               errno_name(f.err) + " " + program_name() + "\n";
            // Straight to the descriptor: the fault may be in the file layer itself.
            int fd = ::open(p.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            if (fd >= 0) {
                ssize_t ignored = ::write(fd, line.data(), line.size());
                (void)ignored;
                ::close(fd);
            }
        }
        return f.err;
    }
    return 0;
}

void changed() {
    Plan& p = plan();
    if (p.kill_after <= 0) return;
    // SIGKILL cannot be caught: no destructor or exit handler runs, as in a sudden stop.
    if (++p.changes >= p.kill_after) ::kill(::getpid(), SIGKILL);
}

}  // namespace platform::faults
