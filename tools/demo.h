// The demo district: a fresh installation folder with programs, station and data
// directories, built from the readable JSON of the demo sources.
#pragma once
#include <string>

namespace datatool {

struct DemoOptions {
    std::string source;    // the demo sources (data/*.jsonl, users.json, station/)
    std::string programs;  // where the suite's programs are, linked into programs/
};

// Writes the installation into `dir`, which must not exist or be empty.
void write_demo(const std::string& dir, const DemoOptions& options);

}  // namespace datatool
