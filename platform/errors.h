// The suite's one error model: every failure is a SuiteError carrying the numbered
// error code that the error handler knows. Only this layer looks at errno.
#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// Error codes used by the platform and the data layer (the handler's table has them all).
namespace code {
constexpr int illegal_function_call = 5;  // "Bad data error."
constexpr int numeric_overflow = 6;       // "Number too large."
constexpr int out_of_memory = 7;
constexpr int subscript_out_of_range = 9;
constexpr int device_timeout = 24;
constexpr int device_fault = 25;
constexpr int out_of_paper = 27;
constexpr int no_case = 39;  // a menu or code value with no matching case
constexpr int field_overflow = 50;
constexpr int bad_file_number = 52;
constexpr int file_not_found = 53;
constexpr int file_already_open = 55;
constexpr int device_io_error = 57;
constexpr int file_exists = 58;
constexpr int disk_full = 61;
constexpr int input_past_end = 62;
constexpr int bad_record_number = 63;
constexpr int bad_file_name = 64;
constexpr int too_many_files = 67;
constexpr int device_unavailable = 68;
constexpr int permission_denied = 70;
constexpr int disk_not_ready = 71;
constexpr int media_error = 72;
constexpr int path_access_error = 75;
constexpr int path_not_found = 76;
}  // namespace code

class SuiteError : public std::runtime_error {
public:
    SuiteError(int code, std::string detail = {})
        : std::runtime_error(detail.empty() ? "error " + std::to_string(code) : detail), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

[[noreturn]] inline void raise(int code, std::string detail = {}) { throw SuiteError(code, std::move(detail)); }

// What the failing call was doing: a missing file is "not found" on a read open but a
// bad path when a file is created, and a refused write is a write-protected disk.
enum class FileOp { open_read, open_write, read, write, remove, rename, other };

// The one table from errno values to the suite's error codes.
int code_from_errno(int err, FileOp op);
[[noreturn]] void raise_errno(int err, FileOp op, const std::string& what);

}  // namespace platform
