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

// Writes `content` to a new file that only the user can read, in the temporary
// directory; returns its path.
std::string write_private_temp_file(const std::string& prefix, const std::string& content);

}  // namespace platform
