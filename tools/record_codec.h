// Records as text: one JSON object per record with the layout's field names (texts as
// strings whose characters U+0000 to U+00FF stand for one byte each, numbers as numbers,
// rows of numbers as arrays, account numbers as objects, opaque spans as hex), and CSV
// for spreadsheets. A JSON line parsed back gives the record's bytes exactly.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "datafiles/layout.h"
#include "datafiles/record_file.h"

namespace datatool {

// A refusal of the tool: what was wrong with the input, ready to show.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string record_to_json(const datafiles::Layout& layout, const datafiles::Record& r);
// The bytes of a last, incomplete record, so that a dump keeps them too.
std::string partial_record_to_json(const std::string& bytes);

// Parses one JSON line into a record of the layout. Fields not given take blanks (texts)
// or zeros; an unknown field, a value of the wrong kind or one that does not fit its
// field (a text too long, a number out of range) is refused with a ToolError.
struct ParsedLine {
    bool partial = false;  // the line holds the bytes of an incomplete last record
    std::string bytes;     // a whole record, or the partial bytes
};
ParsedLine record_from_json(const datafiles::Layout& layout, const std::string& line);

std::string csv_header(const datafiles::Layout& layout);
std::string record_to_csv(const datafiles::Layout& layout, const datafiles::Record& r);

// Text codecs shared with the rest of the tool.
std::string bytes_to_json_string(std::string_view bytes);
std::string utf8_to_bytes(const std::string& utf8);  // refuses characters above U+00FF
std::string to_hex(std::string_view bytes);
std::string number_to_json(double v);

}  // namespace datatool
