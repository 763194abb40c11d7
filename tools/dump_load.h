// Whole files to text and back.
#pragma once
#include <ostream>
#include <string>

#include "datafiles/layout.h"

namespace datatool {

// The layout of a file: by `kind` when given, else from the file's name (ToolError when
// neither names a kind).
const datafiles::Layout& layout_of(const std::string& path, const std::string& kind);

// Writes every record of the file as a JSON line (or, with csv, a header line and a
// CSV line per record).
void dump_file(const std::string& path, const datafiles::Layout& layout, bool csv, std::ostream& out);

// Builds the file from JSON lines: all lines are checked first, the new content goes to
// a temporary file beside it that is then renamed over the old one, so on any error the
// old file is left as it was. A file of the USERS.DAT kind is made readable by its owner
// and group only; any other file keeps the permissions of the file it replaces.
// Returns the number of records written.
int load_file(const std::string& path, const datafiles::Layout& layout, const std::string& json_lines);

}  // namespace datatool
