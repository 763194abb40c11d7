// The consistency check of a data directory: the broken links and orders that the
// payroll programs trip over, found without changing anything.
#pragma once
#include <string>
#include <vector>

namespace datatool {

// The problems found in the files of `dir` (a data directory, or a program directory
// with USERS.DAT), one line each, in a fixed order. Missing files are passed over.
std::vector<std::string> check_directory(const std::string& dir);

}  // namespace datatool
