// The suite's one failure path: every run-time failure is a numbered error code that
// the running program's trap hands to handle_error. Recoverable codes (printer and disk
// trouble, a bad file name) are shown on row 25 and the step is tried again; all others
// are appended to ERROR.LOG, shown on a cleared screen, and the program ends (status 1).
#pragma once
#include <string>
#include <string_view>

namespace common {

struct ErrorKind {
    std::string_view message;  // empty for a code the table does not know
    bool recoverable;
};
ErrorKind error_kind(int code);

// A number as the log writes it: a leading blank when not negative, else "-".
std::string signed_number(int n);
// "ERROR NUMBER 53 ON LINE 120 - CHKBOOK - File was not found." (without the date).
std::string error_log_line(int code, int place);

// Returns only for a recoverable code (after the key); otherwise ends the program.
void handle_error(int code, int place);
// The unrecoverable path for any code, also one that would be recoverable elsewhere.
[[noreturn]] void fail_unrecoverable(int code, int place);

}  // namespace common
