#include "platform/faults.h"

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

struct Plan {
    std::vector<Fault> faults;
    long kill_after = 0;
    long calls[6] = {};
    long changes = 0;
};

int errno_by_name(const std::string& name) {
    static const std::map<std::string, int> names = {
        {"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EACCES", EACCES}, {"EROFS", EROFS}, {"ENOENT", ENOENT},
        {"EMFILE", EMFILE}, {"EPERM", EPERM},   {"EDQUOT", EDQUOT}, {"ENXIO", ENXIO}, {"EPIPE", EPIPE},
        {"EAGAIN", EAGAIN}, {"EINVAL", EINVAL}, {"ENOTDIR", ENOTDIR}};
    auto it = names.find(name);
    return it == names.end() ? EIO : it->second;
}

Plan load() {
    Plan p;
    if (const char* k = std::getenv("SUITE_KILL_AFTER_WRITES")) p.kill_after = std::atol(k);
    const char* spec = std::getenv("SUITE_FAULTS");
    if (!spec) return p;
    static const std::map<std::string, Op> ops = {{"open", Op::open},     {"read", Op::read},
                                                  {"write", Op::write},   {"sync", Op::sync},
                                                  {"rename", Op::rename}, {"delete", Op::remove}};
    std::string all = spec;
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t end = all.find(',', pos);
        std::string item = all.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? all.size() : end + 1;
        auto c1 = item.find(':'), c2 = item.find(':', c1 == std::string::npos ? c1 : c1 + 1);
        if (c1 == std::string::npos || c2 == std::string::npos) continue;
        auto op = ops.find(item.substr(0, c1));
        if (op == ops.end()) continue;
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
    long n = ++p.calls[static_cast<int>(op)];
    for (const Fault& f : p.faults)
        if (f.op == op && f.at == n) return f.err;
    return 0;
}

void changed() {
    Plan& p = plan();
    if (p.kill_after <= 0) return;
    if (++p.changes >= p.kill_after) ::kill(::getpid(), SIGKILL);
}

}  // namespace platform::faults
