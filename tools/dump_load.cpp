/*
 * Turns whole data files into text lines and back, one fixed-length record at a time. layout_of
 * picks the layout that both directions need; dump_file cuts the file's bytes into records of that
 * length and has the record codec print them, while load_file collects the bytes of all lines in
 * memory before it touches the disk. Bytes left over at the end of a file travel as a partial
 * record line, so JSON can carry a file of uneven length.
 */
#include "tools/dump_load.h"

#include <filesystem>

#include "platform/errors.h"
#include "platform/files.h"
#include "tools/record_codec.h"
#include "tools/users_tool.h"

namespace datatool {

namespace fs = std::filesystem;
using datafiles::Layout;
using datafiles::Record;

// A given kind wins over the file name, and an unknown kind is an error even if the name would
// have matched.
const Layout& layout_of(const std::string& path, const std::string& kind) {
    if (!kind.empty()) {
        const Layout* l = datafiles::layout_for_kind(kind);
        if (!l) throw ToolError("unknown kind \"" + kind + "\" (suitedata kinds lists them)");
        return *l;
    }
    const Layout* l = datafiles::layout_for_file(path);
    if (!l) throw ToolError(path + ": the name belongs to no file kind of the suite; give one with --kind");
    return *l;
}

void dump_file(const std::string& path, const Layout& layout, bool csv, std::ostream& out) {
    if (!platform::file_exists(path)) throw ToolError(path + ": no such file");
    platform::File f(path, platform::OpenMode::read_only);
    std::string bytes(static_cast<std::size_t>(f.size()), '\0');
    // Cut to what was really read, so that a short read does not turn the zero filler into
    // records.
    bytes.resize(f.read_at(0, bytes.data(), bytes.size()));
    f.close();
    const std::size_t length = static_cast<std::size_t>(layout.length);
    if (csv) out << csv_header(layout) << "\n";
    std::size_t at = 0;
    // With a length of 100, a file of 250 bytes gives records at 0 and 100, and the loop stops at
    // 200 with 50 bytes left for the partial line.
    for (; at + length <= bytes.size(); at += length) {
        Record r(bytes.substr(at, length));
        out << (csv ? record_to_csv(layout, r) : record_to_json(layout, r)) << "\n";
    }
    if (at < bytes.size()) {
        if (csv) throw ToolError(path + ": ends with an incomplete record, which CSV cannot show; dump it as JSON");
        out << partial_record_to_json(bytes.substr(at)) << "\n";
    }
}

int load_file(const std::string& path, const Layout& layout, const std::string& json_lines) {
    std::string content;
    int records = 0, line_number = 0;
    bool partial_seen = false;
    std::size_t pos = 0;
    while (pos < json_lines.size()) {
        std::size_t end = json_lines.find('\n', pos);
        std::string line = json_lines.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? json_lines.size() : end + 1;
        // Counted before blank lines are skipped, so the number in an error matches the line in
        // the input.
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        try {
            // More bytes after an incomplete record would shift every later record off its
            // boundary. Blank lines may still follow.
            if (partial_seen) throw ToolError("an incomplete record can only be the last");
            ParsedLine p = record_from_json(layout, line);
            partial_seen = p.partial;
            if (!p.partial) ++records;
            content += p.bytes;
        } catch (const ToolError& e) {
            throw ToolError("line " + std::to_string(line_number) + ": " + e.what());
        }
    }
    if (records > datafiles::RecordFile::max_records) throw ToolError("more than 32767 records");

    const std::string temp = path + ".suitedata-tmp";
    try {
        bool users = layout.kind == "users";
        if (users) {
            // A leftover temporary file could have wider permissions, so it is removed and the
            // access narrowed before any content is written.
            platform::delete_file(temp);
            make_private(temp);
        }
        platform::File out(temp, platform::OpenMode::write_truncate);
        if (!users && platform::file_exists(path)) {
            // Failing to copy the old permissions does not stop the load; the error code is
            // ignored.
            std::error_code ec;
            fs::permissions(temp, fs::status(path, ec).permissions(), fs::perm_options::replace, ec);
        }
        if (!content.empty()) out.write_at(0, content.data(), content.size());
        // The content must reach the disk before the rename, or a crash could leave the final name
        // on an unfinished file. Syncing the directory afterwards makes the rename itself last.
        out.sync();
        out.close();
        platform::rename_file(temp, path);
        platform::sync_directory_of(path);
    } catch (...) {
        platform::delete_file(temp);
        throw;
    }
    return records;
}

}  // namespace datatool
