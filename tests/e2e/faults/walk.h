// The fault walk: a short run of a program, repeated with the k-th file operation of one
// kind failing, for every k that the run reaches. Each fault fires once, so that:
//   - a recoverable code shows its message with "Press a key when ready...", and after
//     the key the step is tried again and the run ends exactly as the run without the
//     fault (the same files, byte for byte, the same hand-over);
//   - an unrecoverable code appends its ERROR.LOG line, shows the error screen and ends
//     with status 1, and the data files are as the program's rules allow after a
//     failure at that point (below).
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace walk {

// What a data file may look like after a run that stopped at an unrecoverable error.
enum class Rule {
    whole,             // exactly as before the run or exactly as after it (a sort)
    record_by_record,  // each record as before or as after (status changes in place)
    appended,          // the records before, then whole records of those appended
    report,            // output: compared only after a recoverable fault
};

struct DataFile {
    std::string name;
    int length = 1;  // record length (record_by_record, appended)
    Rule rule = Rule::whole;
};

struct Scenario {
    std::string label;
    std::string executable;  // the program's file name in the build's bin/
    std::string log_name;    // its program_name in ERROR.LOG
    std::function<void(const e2e::Sandbox&)> setup;
    std::function<e2e::RunOptions(const e2e::Sandbox&)> options;
    std::string keys;
    std::vector<DataFile> files;
    // All data files together as before or together as after (a posting).
    bool all_or_nothing = false;
    // Where the run may print: a write fault there shows "Printer problem.".
    bool prints = false;
    // The keys that answer the disk-file prompt again: a recoverable failure of the
    // report file's open makes the prompt ask for the name again instead of retrying.
    std::string answer_again;
    // A run started again after a crash ends as the run that was not stopped (the same
    // data files): true for a sort and for changes of check status; not for a posting,
    // which posts again once it was complete.
    bool rerun_completes = false;
};

// One kind of file operation and the errno values it fails with in the walk.
struct FaultKind {
    std::string op;            // as SUITE_FAULTS names it
    std::string recoverable;   // errno giving a recoverable code, or ""
    std::string unrecoverable; // errno giving an unrecoverable code, or ""
};
const std::vector<FaultKind>& fault_kinds();

struct Figures {
    int runs = 0;
    int operations = 0;  // operations of the kind the clean run performs
    int recoverable = 0, unrecoverable = 0;
};

// Walks k over every operation of `kind` in the scenario's run; failures are reported
// through GoogleTest with the fault that caused them.
Figures walk_faults(const Scenario& s, const FaultKind& kind);

// The key script cut into its keys ("{Enter}" is one).
std::vector<std::string> key_tokens(const std::string& keys);

// The files of a directory with their bytes (subdirectories left out).
std::map<std::string, std::string> snapshot(const e2e::Sandbox& box, const std::vector<DataFile>& files);

// Why the files after a failed run break the scenario's rules, or "" when they keep them.
std::string broken_rule(const Scenario& s, const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after,
                        const std::map<std::string, std::string>& now);

// Runs the scenario's program in `box` with the keys and, unless empty, the fault
// (SUITE_FAULTS form); the faults that fire are logged in `logs`.
e2e::RunResult run_with(const Scenario& s, const e2e::Sandbox& box, const e2e::Sandbox& logs, const std::string& keys,
                        const std::string& fault);

// The next start of a program of the suite in the directory: it settles whatever a
// stopped run left to settle.
void next_start(const e2e::Sandbox& box);

// Appends the figures of one walk to the file named by SUITE_FAULT_FIGURES, if set.
void record_figures(const std::string& what, const Figures& f);

}  // namespace walk
