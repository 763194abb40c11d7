#include "datafiles/commit_journal.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <utility>

#include "platform/errors.h"

namespace datafiles {

namespace {

constexpr std::string_view prepared_state = "PREPARED";
constexpr std::string_view committed_state = "COMMITTED";
constexpr std::string_view end_line = "END";

struct Journal {
    bool committed = false;
    std::vector<std::pair<std::string, std::string>> files;  // new name, replaced name
};

// Each commit names its new files with a number of its own, so that a journal of an
// earlier commit, should a power cut bring it back after it was deleted, names files
// that no longer exist instead of the new files of a later commit.
std::string commit_number() {
    std::random_device random;
    auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::uint64_t n = now ^ (std::uint64_t{random()} << 32) ^ random();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(n));
    return text;
}

std::vector<std::pair<std::string, std::string>> pairs_of(const std::vector<FileImage>& images) {
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::string number = commit_number();
    for (const FileImage& image : images) {
        if (image.name.find_first_of("\t\n") != std::string::npos)
            platform::raise(platform::code::bad_file_name, "a file name the journal cannot hold");
        pairs.emplace_back(image.name + "." + number + commit_new_suffix, image.name);
    }
    return pairs;
}

// Writes a whole file and flushes it to the disk before it is closed.
void write_flushed(const std::string& name, const std::string& bytes) {
    platform::File f(name, platform::OpenMode::write_truncate);
    if (!bytes.empty()) f.write_at(0, bytes.data(), bytes.size());
    f.sync();
    f.close();
}

// A journal appears in one rename of a whole file, so a running program never sees it
// half written. Only the committed journal must survive a power cut: it is flushed, and
// so is its name, before any file is renamed. The prepared journal only helps the next
// start find leftovers; lost in a power cut, it leaves new files that nothing renames
// (the next commit writes them anew).
void write_journal(const Journal& j) {
    std::string text(j.committed ? committed_state : prepared_state);
    text += '\n';
    for (const auto& [fresh, old] : j.files) text += fresh + '\t' + old + '\n';
    text += end_line;
    text += '\n';
    if (j.committed) {
        write_flushed(commit_journal_temp_name, text);
    } else {
        platform::File f(commit_journal_temp_name, platform::OpenMode::write_truncate);
        f.write_at(0, text.data(), text.size());
        f.close();
    }
    platform::rename_file(commit_journal_temp_name, commit_journal_name);
    if (j.committed) platform::sync_directory_of(commit_journal_name);
}

// The directories of the renamed files, each once (a file name without a directory is
// in the current one).
std::set<std::string> directories_of(const Journal& j) {
    std::set<std::string> dirs;
    for (const auto& [fresh, old] : j.files) {
        auto slash = old.rfind('/');
        dirs.insert(slash == std::string::npos ? std::string() : old.substr(0, slash + 1));
    }
    return dirs;
}

// A journal that is not complete (no end line, an unknown state) never reached its
// commit point: a committed journal is flushed whole before it gets its name. One that
// cannot be read at all (an I/O error, no permission) is an error, and stays for a
// start that can read it: taken for a torn one it would be deleted with its renames
// half done.
Journal read_journal() {
    Journal j;
    platform::File f(commit_journal_name, platform::OpenMode::read_only);
    std::string text(static_cast<std::size_t>(f.size()), '\0');
    text.resize(f.read_at(0, text.data(), text.size()));
    f.close();
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) return {};  // torn: no line end after the last line
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    if (lines.size() < 2 || lines.back() != end_line) return {};
    if (lines.front() != committed_state && lines.front() != prepared_state) return {};
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        std::size_t tab = lines[i].find('\t');
        if (tab == std::string::npos) return {};
        j.files.emplace_back(lines[i].substr(0, tab), lines[i].substr(tab + 1));
    }
    j.committed = lines.front() == committed_state;
    return j;
}

// The renames reach the disk before the journal goes: without it, a power cut could
// keep some of them and lose the others.
void finish_renames(const Journal& j) {
    for (const auto& [fresh, old] : j.files)
        if (platform::file_exists(fresh)) platform::rename_file(fresh, old);
    for (const std::string& dir : directories_of(j)) platform::sync_directory_of(dir + commit_journal_name);
    platform::delete_file(commit_journal_temp_name);
    platform::delete_file(commit_journal_name);
}

void discard(const Journal& j) {
    for (const auto& [fresh, old] : j.files) platform::delete_file(fresh);
    platform::delete_file(commit_journal_temp_name);
    platform::delete_file(commit_journal_name);
}

}  // namespace

bool CommitLock::try_acquire() {
    if (held_) return true;
    if (!file_.is_open()) file_.open(commit_lock_name, platform::OpenMode::read_write_create);
    held_ = file_.try_lock();
    return held_;
}

void CommitLock::release() {
    if (held_ && file_.is_open()) file_.unlock();
    held_ = false;
    file_.close();
}

PendingCommit settle_pending_commit() {
    bool journal = platform::file_exists(commit_journal_name);
    if (!journal && !platform::file_exists(commit_journal_temp_name)) return PendingCommit::none;
    Journal j = journal ? read_journal() : Journal{};
    if (j.committed) {
        finish_renames(j);
        return PendingCommit::completed;
    }
    discard(j);
    return PendingCommit::discarded;
}

void commit_files(const std::vector<FileImage>& images) {
    settle_pending_commit();
    // Renaming a new file over one the program may not write would get round the
    // protection that writing it in place respects.
    for (const FileImage& image : images) platform::require_writable(image.name);
    Journal j;
    j.files = pairs_of(images);
    try {
        // The journal names the new files before they exist, so that leftovers of a
        // stop before the commit point are always found and deleted.
        write_journal(j);
        // All files are written before the first is flushed, so that the disk takes
        // them in one stream.
        std::vector<platform::File> written(images.size());
        for (std::size_t i = 0; i < images.size(); ++i) {
            written[i].open(j.files[i].first, platform::OpenMode::write_truncate);
            if (!images[i].bytes.empty()) written[i].write_at(0, images[i].bytes.data(), images[i].bytes.size());
            platform::copy_file_mode(j.files[i].second, j.files[i].first);
        }
        for (platform::File& f : written) {
            f.sync();
            f.close();
        }
        j.committed = true;
        write_journal(j);  // the commit point
    } catch (const platform::SuiteError&) {
        j.committed = false;
        try {
            discard(j);
        } catch (const platform::SuiteError&) {
            // What cannot be deleted now is deleted at the next start; the first error
            // is the one to report.
        }
        throw;
    }
    finish_renames(j);
}

void recover_pending_commit() {
    if (!platform::file_exists(commit_journal_name) && !platform::file_exists(commit_journal_temp_name)) return;
    CommitLock lock;
    if (!lock.try_acquire()) return;
    settle_pending_commit();
    lock.release();
}

}  // namespace datafiles
