// Fault injection for the tests of the suite's failure paths, off unless a test sets it:
//
//   SUITE_FAULTS=op:k:ERRNO[,op:k:ERRNO...]
//       the k-th call of op (open, read, write, sync, rename, delete) in this process
//       fails with that errno (ENOSPC, EIO, EACCES, EROFS, ENOENT, ...), once; a write
//       to a printer counts as a write and also as a "print", so that print:k fails
//       the k-th printer write alone;
//   SUITE_KILL_AFTER_WRITES=k
//       the process kills itself (SIGKILL) right after its k-th change of a file (a
//       write, an append, a truncation, a rename or a delete) has reached the disk;
//   SUITE_FAULTS_PROGRAM=NAME
//       the two settings above act only in the program of that name (the hand-over
//       passes the environment on; the programs started after it count on their own);
//   SUITE_FAULTS_LOG=FILE
//       each fault that fires appends a line "op:k:ERRNO PROGRAM" to FILE, so that a
//       test can tell how many operations of a kind a run has and where a fault struck.
//
// Only files.cpp and printer.cpp call these; nothing else in the suite knows of them.
#pragma once

namespace platform::faults {

enum class Op { open, read, write, sync, rename, remove, print };

// The errno to fail this call with, or 0.
int injected(Op op);
// Counts one change of a file; kills the process when the kill point is reached.
void changed();

}  // namespace platform::faults
