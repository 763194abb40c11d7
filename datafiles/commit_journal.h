// Replacing several data files together or not at all. A program that changes a set of
// files computes their new contents in memory and hands them to commit_files: each new
// content is written beside its file and flushed to the disk, a journal then records
// that the set is complete (the commit point), and only after that is each new file
// renamed over the old one. A run stopped at any moment (a full disk, a killed process,
// a power cut) leaves either a journal with the commit point, whose renames the next
// program of the suite started in that directory completes, or leftovers without it,
// which that program deletes: the old files are never touched before the commit point.
//
// Files in the data directory:
//   COMMIT.JNL  the journal: "PREPARED" or "COMMITTED", then one line per file
//               (new name, a tab, the name it replaces), then "END"; a new file is
//               named after the file it replaces, a number of its commit and ".NEW";
//   COMMIT.JN$  the next journal while it is being written (renamed over COMMIT.JNL);
//   COMMIT.LCK  the commit lock: held by the one program allowed to commit in the
//               directory; it is never deleted, so that every program locks the same file.
#pragma once
#include <string>
#include <vector>

#include "platform/files.h"

namespace datafiles {

inline constexpr const char* commit_journal_name = "COMMIT.JNL";
inline constexpr const char* commit_journal_temp_name = "COMMIT.JN$";
inline constexpr const char* commit_lock_name = "COMMIT.LCK";
// The end of the name of a file's new content until the rename.
inline constexpr const char* commit_new_suffix = ".NEW";

// The whole new content of one file.
struct FileImage {
    std::string name;
    std::string bytes;
};

// The advisory lock on COMMIT.LCK. Held for as long as this object holds it, or until
// the file is closed (every hand-over and error end closes all files) or the process
// ends: a lock never outlives its program.
class CommitLock {
public:
    // Takes the lock without waiting; false when another program holds it.
    bool try_acquire();
    void release();
    bool held() const { return held_; }

private:
    platform::File file_;
    bool held_ = false;
};

// Replaces every file of `images` by its new content, all or none. The caller holds the
// commit lock. A journal left by an earlier run is settled first. On a failure before
// the commit point the new files are deleted again (so that a full disk gets its space
// back) and the error is raised with the old files untouched; on a failure after it the
// journal stays and the next start, or a new call, completes the renames. Calling it
// again with the same images after any failure is always safe.
void commit_files(const std::vector<FileImage>& images);

enum class PendingCommit { none, completed, discarded };
// Settles what a stopped commit left behind, without taking the lock (the caller holds
// it): completes the renames of a committed journal, or deletes the leftovers of one
// that never reached its commit point.
PendingCommit settle_pending_commit();

// What every program of the suite runs at its start: settles a commit left unfinished in
// the current directory. It does nothing when there is none, or when another running
// program holds the commit lock (that program is still at work and finishes it itself).
void recover_pending_commit();

}  // namespace datafiles
