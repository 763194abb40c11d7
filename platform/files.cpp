/*
 * Opens, reads, writes, locks and replaces files on raw descriptors, turning failed system calls
 * into the suite's numbered errors. Names go through resolve_name first, so a file is found in
 * other letter case. An open File is listed by address in a registry, which open, close and moves
 * keep in step with the descriptor. Operations that tests can break ask faults::injected once
 * before the system call, and those that alter a file report to faults::changed after it
 * succeeded, so the order of these steps matters.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <set>

#include "platform/errors.h"
#include "platform/faults.h"
#include "platform/printer.h"

namespace platform {

namespace {

// Never destroyed: a program's files may be closed by the destructors of static
// objects that run at exit after this registry would otherwise be gone.
std::set<File*>& open_files() {
    static auto* files = new std::set<File*>;
    return *files;
}

// "a/b/c" gives "a/b" and "c", "/c" gives "/" and "c", and a bare "c" gives "." and "c".
std::pair<std::string, std::string> split_dir(const std::string& name) {
    auto slash = name.rfind('/');
    if (slash == std::string::npos) return {".", name};
    return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}

}  // namespace

namespace {

// The entry of `dir` whose name equals `part` in any letter case, or "".
std::string entry_in_any_case(const std::string& dir, const std::string& part) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        // The first match in directory order wins when several names differ only in letter case.
        if (::strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

std::string resolve_name(const std::string& name) {
    struct stat st;
    // An exact match always wins, so the slower search runs only for a name that is missing as
    // written.
    if (name.empty() || ::stat(name.c_str(), &st) == 0) return name;
    // Data copied from an old system often arrives in other letter case, and names are
    // typed in capitals: each part of the path that is missing as written is looked up
    // again in any letter case. What is still missing stays as written (a new file).
    std::string out = name[0] == '/' ? "/" : "";
    std::size_t pos = name[0] == '/' ? 1 : 0;
    // With data/JAN.DAT on disk, "DATA/jan.dat" first turns DATA into data, then looks for jan.dat
    // inside data/ and ends as "data/JAN.DAT". The test is <= so that a name ending in a slash
    // runs a last round with an empty part and keeps its slash.
    while (pos <= name.size()) {
        std::size_t slash = name.find('/', pos);
        std::string part = name.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        std::string candidate = out + part;
        if (!part.empty() && part != "." && part != ".." && ::stat(candidate.c_str(), &st) != 0) {
            std::string found = entry_in_any_case(out.empty() ? "." : out, part);
            if (!found.empty()) candidate = out + found;
        }
        out = candidate;
        if (slash == std::string::npos) break;
        out += '/';
        pos = slash + 1;
    }
    return out;
}

File::~File() { close(); }

// The default member values make fd_ -1 before the assignment runs, so its close() has nothing to
// do.
File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        name_ = std::move(other.name_);
        read_only_ = other.read_only_;
        if (other.fd_ >= 0) {
            // The registry holds addresses, so the old object must leave it and the new one enter;
            // otherwise close_all_files would miss the descriptor or touch a dead object.
            open_files().erase(&other);
            open_files().insert(this);
        }
        other.fd_ = -1;
    }
    return *this;
}

void File::open(const std::string& name, OpenMode mode) {
    // The old file is given up first, so when the open fails this File is left closed, not on its
    // former file.
    close();
    if (name.empty()) raise(code::bad_file_name, "empty file name");
    // c_str() would end at the NUL and open a different, shorter name.
    if (name.find('\0') != std::string::npos) raise(code::bad_file_name, "file name with a NUL byte");
    std::string path = resolve_name(name);
    int flags = O_CLOEXEC;
    FileOp op = FileOp::open_write;
    switch (mode) {
    case OpenMode::read_write_create: flags |= O_RDWR | O_CREAT; break;
    case OpenMode::read_only: flags |= O_RDONLY; op = FileOp::open_read; break;
    case OpenMode::write_truncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    }
    int fd;
    bool read_only = false;
    // An injected error goes through errno into the same handling as a real one. An injected
    // EACCES on an existing file opened with read_write_create therefore also leads to the
    // read-only fallback below.
    if (int err = faults::injected(faults::Op::open)) {
        fd = -1;
        errno = err;
    } else {
        do fd = ::open(path.c_str(), flags, 0666);
        while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) {
        // Saved at once, because access and the second open overwrite errno. If the fallback fails
        // too, the first error is the one raised.
        int err = errno;
        // A read-write open of a file we may only read still lets a report read it.
        if (mode == OpenMode::read_write_create && (err == EACCES || err == EROFS) && ::access(path.c_str(), F_OK) == 0) {
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) raise_errno(err, op, path);
            read_only = true;
        } else {
            raise_errno(err, op, path);
        }
    }
    struct stat st;
    // A directory can be opened for reading without an error, so it has to be caught here; opens
    // for writing already fail with EISDIR.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        // A directory where a file was asked for is a bad file name, which the user can mend.
        raise(code::bad_file_name, path + " is a directory");
    }
    // The members change only after the checks have passed, so a File whose open raised is still
    // closed and unregistered.
    fd_ = fd;
    name_ = path;
    read_only_ = read_only;
    open_files().insert(this);
}

// The new descriptor is duplicated onto the old number, so values handed out by fd() stay valid.
// The reopening counts as an open for fault injection, and read_only_ stays true when it is
// refused, so the next write tries again.
void File::ensure_writable() {
    if (!read_only_) return;
    int fd = -1;
    if (int err = faults::injected(faults::Op::open)) errno = err;
    else fd = ::open(name_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) raise_errno(errno, FileOp::write, name_);
    ::dup3(fd, fd_, O_CLOEXEC);
    ::close(fd);
    read_only_ = false;
}

// Harmless on a closed File. The erase is what lets the loop in close_all_files come to an end.
void File::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    open_files().erase(this);
}

std::uint64_t File::size() const {
    struct stat st;
    if (::fstat(fd_, &st) != 0) raise_errno(errno, FileOp::read, name_);
    return static_cast<std::uint64_t>(st.st_size);
}

// pread may return less than asked, so the loop goes on until n bytes or the end of the file. With
// 100 bytes in the file, reading 20 at offset 90 returns 10, and at offset 100 it returns 0.
std::size_t File::read_at(std::uint64_t offset, void* buf, std::size_t n) const {
    if (int err = faults::injected(faults::Op::read)) raise_errno(err, FileOp::read, name_);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd_, static_cast<char*>(buf) + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            raise_errno(errno, FileOp::read, name_);
        }
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

// ensure_writable comes first because the descriptor may be read-only. However many pwrite calls
// the loop needs, the whole write counts once for the injected faults and once as a change.
void File::write_at(std::uint64_t offset, const void* buf, std::size_t n) {
    ensure_writable();
    if (int err = faults::injected(faults::Op::write)) raise_errno(err, FileOp::write, name_);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::pwrite(fd_, static_cast<const char*>(buf) + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            raise_errno(errno, FileOp::write, name_);
        }
        // Without this a pwrite that makes no progress would loop forever.
        if (r == 0) raise(code::disk_full, name_ + ": nothing written");
        done += static_cast<std::size_t>(r);
    }
    faults::changed();
}

// The position comes from O_APPEND, which OpenMode::append sets; nothing here seeks to the end.
void File::append(std::string_view bytes) {
    ensure_writable();
    if (int err = faults::injected(faults::Op::write)) raise_errno(err, FileOp::write, name_);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t r = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            raise_errno(errno, FileOp::write, name_);
        }
        if (r == 0) raise(code::disk_full, name_ + ": nothing written");
        done += static_cast<std::size_t>(r);
    }
    faults::changed();
}

void File::sync() {
    if (int err = faults::injected(faults::Op::sync)) raise_errno(err, FileOp::write, name_);
    // EINVAL and EROFS mean the descriptor does not support syncing, which is not treated as lost
    // data.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) raise_errno(errno, FileOp::write, name_);
}

// Counts as a write for fault injection. A length beyond the current size extends the file with
// zero bytes.
void File::truncate(std::uint64_t length) {
    ensure_writable();
    if (int err = faults::injected(faults::Op::write)) raise_errno(err, FileOp::write, name_);
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) raise_errno(errno, FileOp::write, name_);
    faults::changed();
}

// Waits as long as needed, and starts again when a signal interrupts the wait. The lock belongs to
// the open descriptor, so two File objects opened on one file exclude each other even within a
// process.
void File::lock() {
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) raise_errno(errno, FileOp::write, name_);
    }
}

bool File::try_lock() {
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return false;
        if (errno != EINTR) raise_errno(errno, FileOp::write, name_);
    }
    return true;
}

void File::unlock() { ::flock(fd_, LOCK_UN); }

// close() removes the File from the set, so the loop takes the first element afresh each time
// instead of keeping an iterator that would become invalid.
void close_all_files() {
    close_all_printers();
    while (!open_files().empty()) (*open_files().begin())->close();
}

bool file_exists(const std::string& name) {
    struct stat st;
    return ::stat(resolve_name(name).c_str(), &st) == 0;
}

void delete_file(const std::string& name) {
    std::string path = resolve_name(name);
    if (int err = faults::injected(faults::Op::remove)) raise_errno(err, FileOp::remove, path);
    // Only a real removal counts as a change; a file already gone does not move the kill point.
    if (::unlink(path.c_str()) == 0) faults::changed();
    else if (errno != ENOENT) raise_errno(errno, FileOp::remove, path);
}

void rename_file(const std::string& from, const std::string& to) {
    std::string src = resolve_name(from);
    // The target is resolved too, so renaming to NEW.DAT replaces an existing new.dat instead of
    // leaving both.
    std::string dst = resolve_name(to);
    if (int err = faults::injected(faults::Op::rename)) raise_errno(err, FileOp::rename, src);
    if (::rename(src.c_str(), dst.c_str()) != 0) raise_errno(errno, FileOp::rename, src);
    faults::changed();
}

// A rename or a new file is sure to survive a crash only once its directory is synced. Done as far
// as possible: failures are ignored.
void sync_directory_of(const std::string& name) {
    auto [dir, base] = split_dir(name);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void require_writable(const std::string& name) {
    std::string path = resolve_name(name);
    // AT_EACCESS checks with the effective user, as open does; plain access would use the real
    // one.
    if (::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) != 0) return;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) raise_errno(errno, FileOp::write, path);
}

void copy_file_mode(const std::string& from, const std::string& to) {
    struct stat st;
    if (::stat(resolve_name(from).c_str(), &st) != 0) return;
    // The mask drops the file type bits: a mode of 0100640 is applied as 0640.
    if (::chmod(resolve_name(to).c_str(), st.st_mode & 07777) != 0) raise_errno(errno, FileOp::write, to);
}

void change_directory(const std::string& dir) {
    if (dir.empty()) return;
    if (::chdir(dir.c_str()) != 0) raise_errno(errno, FileOp::open_read, dir);
}

std::string current_directory() {
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// Reads outside the File class, so it is not registered and does not move the fault counts.
std::string read_whole_file(const std::string& name) {
    std::string path = resolve_name(name);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace platform
