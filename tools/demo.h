// The demo district: a fresh installation folder with programs, station and data
// directories, built from the readable JSON of the demo sources.
#pragma once
#include <string>
#include <vector>

#include "tools/users_tool.h"

namespace datatool {

struct DemoOptions {
    std::string source;    // the demo sources (data/*.jsonl, users.json, station/)
    std::string programs;  // where the suite's programs are, linked into programs/
};

// Writes the installation into `dir`, which must not exist or be empty.
void write_demo(const std::string& dir, const DemoOptions& options);

// The folders of an installation: DIR/programs/ (links to the programs, USERS.DAT),
// DIR/station/ (CONFIG.DAT, printer configurations), DIR/data/, and DIR/start-payroll.
struct Installation {
    std::string root, programs, station, data;  // the three directories end with "/"
};
// Lays out a fresh installation folder (it must not exist or be empty): the three
// directories, links to the programs found in `programs_from`, CONFIG.DAT naming the
// program directory, and the start script.
Installation make_installation(const std::string& dir, const std::string& programs_from);

struct InitOptions {
    std::string programs;              // where the suite's programs are
    std::vector<std::string> schools;  // "code,name" lines of SCHOOLS.TXT
    NewUser first_user;                // its data directory becomes "data"
};
// An empty installation for a district that starts with its own data: the folders, a
// printer configuration writing to disk files, SCHOOLS.TXT and the first user.
void write_init(const std::string& dir, const InitOptions& options);

}  // namespace datatool
