// Small record files for the sort tests, built from the layouts the programs use.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datafiles/record_file.h"
#include "datafiles/sort_control.h"
#include "tests/e2e/harness.h"

namespace sort_fixtures {

using datafiles::Record;

// The bytes of a record file holding `records` in this order.
inline std::string file_of(const std::vector<Record>& records) {
    std::string bytes;
    for (const Record& r : records) bytes += r.bytes();
    return bytes;
}

// A record of `length` bytes filled with its tag; the keys are set over it, and the
// middle byte (no key of these tests lies there) still tells which record it is.
inline Record tagged(int length, char tag) { return Record(std::string(static_cast<std::size_t>(length), tag)); }
inline char tag_of(const Record& r) { return r.bytes()[r.bytes().size() / 2]; }

// SORT.DAT record 1 as a program of the suite writes it.
inline std::string sort_job(const std::string& return_program, const std::string& file_name, int length,
                            int key_offset) {
    using datafiles::SortControlRecord;
    Record r(SortControlRecord::length);
    r.set(SortControlRecord::return_program, return_program);
    r.set(SortControlRecord::sort_file_name, file_name);
    r.set(SortControlRecord::sort_record_length, static_cast<std::int16_t>(length));
    r.set(SortControlRecord::sort_key_offset, static_cast<std::int16_t>(key_offset));
    return r.bytes();
}

// A context whose hand-overs start the suite's programs from the build.
// `fields` are more members, as raw JSON.
inline std::string suite_context(std::map<std::string, std::string> fields = {}) {
    fields["program_dir"] = "\"" + e2e::bin_dir() + "/\"";
    return e2e::context_json(fields);
}

// The programs that took over, in order (the "exec NAME" frames).
inline std::vector<std::string> hand_overs(const e2e::RunResult& r) {
    std::vector<std::string> out;
    for (const e2e::Frame& f : r.frames)
        if (f.why.rfind("exec ", 0) == 0) out.push_back(f.program + " -> " + f.why.substr(5));
    return out;
}

}  // namespace sort_fixtures
