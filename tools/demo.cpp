/*
 * Builds installation folders, either filled with the demo district's files or empty but for a
 * first user. Both write_demo and write_init start with make_installation, which refuses a folder
 * that already has content, creates the directories and hands back their paths; the callers then
 * write their files under those paths and add users with add_user. The three directory strings end
 * in "/", so a bare file name can be appended to them. Errors come out as exceptions and nothing
 * already written is taken back, so another try needs an empty folder again.
 */
#include "tools/demo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "datafiles/record_file.h"
#include "platform/files.h"
#include "tools/dump_load.h"
#include "tools/record_codec.h"
#include "tools/users_tool.h"

namespace datatool {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw ToolError(p.string() + ": cannot read the demo source");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_lines(const std::string& path, const std::vector<std::string>& lines) {
    datafiles::LineFile f(path, datafiles::LineFile::Mode::write);
    for (const std::string& line : lines) f.write_line(line);
    f.close();
}

// Blank lines are kept, but a line end at the very end of the text adds no extra empty line:
// "a\r\n\r\nb\n" gives "a", "" and "b". The '\r' goes because LineFile puts its own line end after
// each line.
std::vector<std::string> split_text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// An absent member gives the fallback, which lets add_demo_users keep the defaults of NewUser. A
// member that is present must have exactly N entries; a shorter or longer list is refused, not
// padded or cut.
template <std::size_t N>
std::array<int, N> int_list(const json& j, const char* name, std::array<int, N> fallback) {
    if (!j.contains(name)) return fallback;
    const json& v = j[name];
    if (!v.is_array() || v.size() != N) throw ToolError(std::string("users.json: \"") + name + "\" needs " + std::to_string(N) + " numbers");
    std::array<int, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = v[i].get<int>();
    return out;
}

void add_demo_users(const fs::path& source, const std::string& program_dir) {
    json users;
    // Only reading and parsing are wrapped here. A missing or mistyped member of a single user,
    // met in the loop below, leaves as the JSON library's own exception.
    try {
        users = json::parse(read_text(source / "users.json"));
    } catch (const json::exception& e) {
        throw ToolError(std::string("users.json: ") + e.what());
    }
    for (const json& j : users) {
        NewUser u;
        u.user_name = j.at("user_name").get<std::string>();
        u.password = j.at("password").get<std::string>();
        u.data_directory = j.at("data_directory").get<std::string>();
        u.access_codes = int_list<5>(j, "access_codes", u.access_codes);
        u.printer_number = j.value("printer_number", u.printer_number);
        u.colors = int_list<6>(j, "colors", u.colors);
        add_user(program_dir, u);
    }
}

}  // namespace

Installation make_installation(const std::string& dir, const std::string& programs_from) {
    std::error_code ec;
    // If the folder cannot be examined, is_empty returns false, so such a folder is refused as
    // well.
    if (fs::exists(dir) && !fs::is_empty(dir, ec)) throw ToolError(dir + ": not empty; an installation goes into a fresh folder");
    fs::create_directories(dir);
    // canonical needs an existing path, so it has to follow create_directories. It makes the path
    // absolute and resolves links, which lets the check below see a blank in a parent folder even
    // when `dir` was given as ".".
    const fs::path root = fs::canonical(dir);
    const std::string r = root.string();
    if (r.find_first_of(" \t,") != std::string::npos)
        throw ToolError(r + ": the folder's path may hold no blank, tab or comma (the suite splits its settings there)");
    Installation in;
    in.root = r;
    in.programs = (root / "programs").string() + "/";
    in.station = (root / "station").string() + "/";
    in.data = (root / "data").string() + "/";
    fs::create_directory(root / "programs");
    // Sets the mode to exactly 0750, whatever the umask left: the owner may do everything, the
    // group may read and enter, others get nothing.
    fs::permissions(root / "programs", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
    fs::create_directory(root / "station");
    fs::create_directory(root / "data");

    // The suite's programs, linked so that a new build serves the installation at once.
    if (!programs_from.empty() && fs::is_directory(programs_from)) {
        for (const fs::directory_entry& e : fs::directory_iterator(programs_from)) {
            if (!e.is_regular_file() || e.path().filename() == "suitedata") continue;
            // Files without the owner's execute bit are not programs and get no link.
            if ((e.status().permissions() & fs::perms::owner_exec) == fs::perms::none) continue;
            // The link target is made absolute, because a relative one would be resolved from
            // programs/ and not from the current directory.
            fs::create_symlink(fs::canonical(e.path()), root / "programs" / e.path().filename());
        }
    }
    write_lines(in.station + "CONFIG.DAT", {in.programs, "N"});

    // The users' data directory is relative ("data"), so the installation can lie
    // anywhere: the start script signs on from the installation folder.
    const fs::path start = root / "start-payroll";
    {
        std::ofstream s(start, std::ios::binary);
        s << "#!/bin/sh\n"
             "# Signs on: programs and USERS.DAT in programs/, CONFIG.DAT and the printer\n"
             "# configurations in station/, the district's files in data/.\n"
             "cd \"$(dirname \"$0\")\" || exit 1\n"
             "exec ./programs/GATEKPR \"$PWD/programs/\" \"$PWD/station/\"\n";
    }
    fs::permissions(start, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, fs::perm_options::replace);
    return in;
}

void write_demo(const std::string& dir, const DemoOptions& options) {
    const fs::path source(options.source);
    if (!fs::is_directory(source / "data")) throw ToolError(options.source + ": not a demo source (no data directory)");
    const Installation in = make_installation(dir, options.programs);
    const std::string& programs = in.programs;
    const std::string& station = in.station;
    const std::string& data = in.data;

    // Record files come as JSON lines (NAME.jsonl), line files as text to be written
    // with the suite's line ends.
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(source / "data"))
        if (e.is_regular_file()) files.push_back(e.path());
    // Directory iteration has no defined order; sorting makes the files load in the same order on
    // each run, so with several bad files the same one is reported first.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        if (f.extension() != ".jsonl") {
            write_lines(data + f.filename().string(), split_text_lines(read_text(f)));
            continue;
        }
        // Dropping ".jsonl" leaves the name of the target file, which also selects the layout:
        // X.DAT.jsonl is loaded as X.DAT.
        std::string name = f.stem().string();
        try {
            load_file(data + name, layout_of(name, ""), read_text(f));
        } catch (const ToolError& e) {
            throw ToolError(f.string() + ": " + e.what());
        }
    }

    add_demo_users(source, programs);

    if (fs::is_directory(source / "station")) {
        for (const fs::directory_entry& e : fs::directory_iterator(source / "station")) {
            std::vector<std::string> lines = split_text_lines(read_text(e.path()));
            // Station files can't know the final folder, so they carry a placeholder. The search
            // restarts after each replacement and so handles several in one line; 13 is the length
            // of "{station_dir}".
            for (std::string& line : lines)
                for (std::size_t at; (at = line.find("{station_dir}")) != std::string::npos;)
                    line.replace(at, 13, station);
            write_lines(station + e.path().filename().string(), lines);
        }
    }

}

void write_init(const std::string& dir, const InitOptions& options) {
    const Installation in = make_installation(dir, options.programs);
    write_lines(in.station + "PRINTER1.CFG",
                {"Reports to disk files (each report asks for a file name)", "DISK FILE", "", "", "", "Y", "0", "0", "0"});
    // The school lines start at the third line of SCHOOLS.TXT, after two empty ones.
    std::vector<std::string> schools = {"", ""};
    for (const std::string& s : options.schools) schools.push_back(s);
    write_lines(in.data + "SCHOOLS.TXT", schools);
    NewUser u = options.first_user;
    // Overrides whatever the caller set. The path stays relative because the start script changes
    // to the installation folder before it signs on.
    u.data_directory = "data";
    add_user(in.programs, u);
}

}  // namespace datatool
