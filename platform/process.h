// Starting the next program of the suite, the command line and the system date.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Replaces this process by the program at `path` (never searched on PATH; a name
// without a directory means the current directory), with `env` set on top of the
// current environment. Returns only when the program cannot be started, with errno.
int exec_program(const std::string& path, const std::vector<std::pair<std::string, std::string>>& env);

// The words of the command line after the program name.
std::vector<std::string> command_line_words();

// The ten-character system date "MM-DD-YYYY"; SUITE_TODAY fixes it for tests.
std::string system_date();

// The value of an environment variable ("" when unset), which is then removed, so that
// it does not reach the programs this one starts.
std::string take_environment(const char* name);

// The whole content of a file the program itself made for a moment (a context file),
// or nothing when it cannot be read; and its removal (no error when it is gone).
bool read_private_file(const std::string& path, std::string& content);
void remove_private_file(const std::string& path);

// The operating system's words for an errno value.
std::string errno_text(int err);

// Writes `content` to a new file that only the user can read, in the temporary
// directory; returns its path.
std::string write_private_temp_file(const std::string& prefix, const std::string& content);

}  // namespace platform
