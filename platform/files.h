// Files as the data layer needs them: open by name (creating a missing file when asked),
// positioned reads and writes that either complete or raise the suite's error code,
// and a registry of every open file so that "close all files" means exactly that.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class OpenMode {
    read_write_create,  // random access: a missing file is created empty
    read_only,          // a missing file is error 53
    write_truncate,     // a new or emptied file, for writing
    append,             // line files and report files: writes go to the end
};

class File {
public:
    File() = default;
    File(const std::string& name, OpenMode mode) { open(name, mode); }
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    void open(const std::string& name, OpenMode mode);
    void close();
    bool is_open() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }

    std::uint64_t size() const;
    // Reads up to `n` bytes at `offset`; returns how many there were.
    std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) const;
    // Writes all `n` bytes at `offset` (a short write is an error: disk full is 61).
    void write_at(std::uint64_t offset, const void* buf, std::size_t n);
    // Writes at the end of the file.
    void append(std::string_view bytes);
    void sync();
    void truncate(std::uint64_t length);
    // An exclusive advisory lock for the time of one append (stations sharing a
    // networked data directory).
    void lock();
    // The same lock without waiting: false when another process holds it. The lock
    // goes with the process: it is released when the file is closed or the process dies.
    bool try_lock();
    void unlock();
    int fd() const { return fd_; }

private:
    // A file opened for reading and writing that could only be opened for reading (a
    // write-protected file that a report still reads) is opened for writing again at
    // its first write: refused, that is "Disk write protected.", and once the
    // protection is gone the step tried again goes through.
    void ensure_writable();
    int fd_ = -1;
    std::string name_;
    bool read_only_ = false;
};

// Closes every File still open (the error handler and the hand-over call it).
void close_all_files();

// The name to open: `name` itself, or when that is missing, the one file in its
// directory that has the same name in other letter case.
std::string resolve_name(const std::string& name);
bool file_exists(const std::string& name);
// Deletes a file; a missing file is not an error.
void delete_file(const std::string& name);
// Renames `from` over `to` in one step.
void rename_file(const std::string& from, const std::string& to);
void sync_directory_of(const std::string& name);
// Raises what writing to `name` would raise when this program may not write it (a file
// the installation made read-only is "Disk write protected."); nothing for a missing one.
void require_writable(const std::string& name);
// Gives `to` the permission bits of `from` (a file that replaces another keeps the
// access the installation gave the old one); nothing when `from` does not exist.
void copy_file_mode(const std::string& from, const std::string& to);
void change_directory(const std::string& dir);
std::string current_directory();

// The whole content of a file, or "" when it does not exist.
std::string read_whole_file(const std::string& name);

}  // namespace platform
