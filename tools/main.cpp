// suitedata: creates, inspects and moves the suite's data files.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/layout.h"
#include "platform/errors.h"
#include "tools/data_check.h"
#include "tools/demo.h"
#include "tools/dump_load.h"
#include "tools/record_codec.h"
#include "tools/users_tool.h"

namespace {

using namespace datatool;

// The commands, options and exit statuses listed here are coded separately in main and the cmd_
// functions, so a change there needs one here too. The raw string ends at the first closing
// parenthesis followed by a quote, so the text must not contain that pair.
constexpr const char* usage_text = R"(usage: suitedata COMMAND ...

  dump FILE [--csv] [--kind KIND]
      Prints every record of FILE as one JSON object per line (field names of the
      layout, texts as strings, numbers as numbers, opaque spans as hex), or as CSV.
      The kind comes from the file name; --kind overrides it.
  load FILE [JSON-LINES-FILE] [--kind KIND]
      Writes FILE from JSON lines (standard input when no file is named). Every line
      is checked first; the new file replaces the old one only when all are right.
  check DIR...
      Reports broken links, unknown check statuses, DEDUCT.YTD out of key order and
      bad access codes in the files of each directory, without changing anything.
      Exit status 1 when a problem is found.
  adduser PROGRAM-DIR --name NAME --data-dir DIR [--access A,A,A,A,A]
          [--printer N] [--colors NORMAL,BACKGROUND,HIGHLIGHT,INPUT,BAR,WARNING]
      Appends a user to PROGRAM-DIR/USERS.DAT. The password is read from the first
      line of standard input (1 to 12 characters; no other user may have it).
  demo DIR [--source DEMO-SOURCES] [--programs PROGRAM-BUILD-DIR]
      Writes the demo district into the fresh folder DIR.
  init DIR --name NAME [--school CODE,NAME]... [--programs PROGRAM-BUILD-DIR]
          [--colors NORMAL,BACKGROUND,HIGHLIGHT,INPUT,BAR,WARNING]
      Lays out an empty installation in the fresh folder DIR (programs/, station/,
      data/, start-payroll) with its first user, who gets every access right and the
      printer configuration PRINTER1.CFG (reports to disk files). The password is read
      from the first line of standard input.
  kinds [KIND]
      Lists the file kinds, or the fields of one kind (name, offset, kind, width).
  --help
      Shows this text.

Exit status: 0 done, 1 refused or problems found, 2 wrong usage.
)";

// A mistake in the command line, kept apart from ToolError because main answers it with status 2
// and a hint to --help instead of status 1.
struct Usage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Words and --options of a command line.
struct Args {
    std::vector<std::string> words;
    std::vector<std::pair<std::string, std::string>> options;

    // Reads the arguments from index `from` on. Words and options may be mixed in any order, and
    // the words keep their order. Options are compared as whole arguments, so "--kind=X" is
    // unknown; the value has to be the next argument.
    Args(int argc, char** argv, int from, const std::vector<std::string>& with_value, const std::vector<std::string>& flags) {
        for (int i = from; i < argc; ++i) {
            std::string a = argv[i];
            if (a.starts_with("--")) {
                if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
                    options.emplace_back(a, "");
                } else if (std::find(with_value.begin(), with_value.end(), a) != with_value.end()) {
                    if (i + 1 >= argc) throw Usage(a + " needs a value");
                    // Takes the next argument as it is, even one that starts with "--", and moves
                    // i past it so that it is not read again as a word.
                    options.emplace_back(a, argv[++i]);
                } else {
                    throw Usage("unknown option " + a);
                }
            } else {
                words.push_back(a);
            }
        }
    }
    bool has(const std::string& o) const {
        for (auto& [k, v] : options)
            if (k == o) return true;
        return false;
    }
    // The first occurrence wins when an option is repeated; values() is the one to use for options
    // that may be given several times.
    std::string value(const std::string& o, const std::string& fallback = {}) const {
        for (auto& [k, v] : options)
            if (k == o) return v;
        return fallback;
    }
    std::vector<std::string> values(const std::string& o) const {
        std::vector<std::string> all;
        for (auto& [k, v] : options)
            if (k == o) all.push_back(v);
        return all;
    }
};

// Reads exactly N whole numbers separated by commas. With N = 5, "1,2,3,4" is refused by the count
// after the loop and "1,2,3,4,5,6" by the check at its top.
template <std::size_t N>
std::array<int, N> numbers(const std::string& text, const std::string& what) {
    std::array<int, N> out{};
    std::istringstream in(text);
    std::string item;
    std::size_t n = 0;
    while (std::getline(in, item, ',')) {
        // Tested before the number is stored, so a surplus item cannot be written past the end of
        // the array.
        if (n == N) throw Usage(what + ": " + std::to_string(N) + " numbers expected");
        try {
            std::size_t used = 0;
            out[n++] = std::stoi(item, &used);
            // stoi stops at the first character it can't use: "12x" gives 12 with used = 2, and
            // only the comparison with the size 3 reveals the rest. Usage is a runtime_error, so
            // the handler below does not catch this throw.
            if (used != item.size()) throw Usage(what + ": \"" + item + "\" is not a number");
        } catch (const std::logic_error&) {
            // stoi reports both an empty or non-numeric item and one too large for int with
            // exceptions derived from logic_error, so all of these get the same message.
            throw Usage(what + ": \"" + item + "\" is not a number");
        }
    }
    if (n != N) throw Usage(what + ": " + std::to_string(N) + " numbers expected");
    return out;
}

std::string read_stream(std::istream& in) {
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int cmd_dump(const Args& a) {
    if (a.words.size() != 1) throw Usage("dump needs one FILE");
    dump_file(a.words[0], layout_of(a.words[0], a.value("--kind")), a.has("--csv"), std::cout);
    return 0;
}

int cmd_load(const Args& a) {
    if (a.words.empty() || a.words.size() > 2) throw Usage("load needs FILE and at most one JSON lines file");
    // The kind is settled before any input is read, so a wrong name fails at once and does not
    // wait for standard input.
    const datafiles::Layout& layout = layout_of(a.words[0], a.value("--kind"));
    std::string text;
    if (a.words.size() == 2) {
        std::ifstream in(a.words[1], std::ios::binary);
        if (!in) throw ToolError(a.words[1] + ": cannot read it");
        text = read_stream(in);
    } else {
        text = read_stream(std::cin);
    }
    int n = load_file(a.words[0], layout, text);
    // Goes to standard error, as do the other commands' success messages, which leaves standard
    // output to data and reports.
    std::cerr << a.words[0] << ": " << n << " records written\n";
    return 0;
}

// Problems are counted over all the directories given, and the closing line and exit status speak
// for them together. A word that is not a directory ends the run there, after the problems of
// earlier directories have been printed.
int cmd_check(const Args& a) {
    if (a.words.empty()) throw Usage("check needs a DIR");
    int problems = 0;
    for (const std::string& dir : a.words) {
        if (!std::filesystem::is_directory(dir)) throw ToolError(dir + ": not a directory");
        for (const std::string& p : check_directory(dir)) {
            std::cout << dir << ": " << p << "\n";
            ++problems;
        }
    }
    if (problems == 0) std::cout << "no problems found\n";
    else std::cout << problems << (problems == 1 ? " problem" : " problems") << " found\n";
    return problems ? 1 : 0;
}

int cmd_adduser(const Args& a) {
    if (a.words.size() != 1) throw Usage("adduser needs the PROGRAM-DIR that holds USERS.DAT");
    // Tests presence only; an option given with an empty value passes here and goes on to
    // add_user.
    if (!a.has("--name") || !a.has("--data-dir")) throw Usage("adduser needs --name and --data-dir");
    NewUser u;
    u.user_name = a.value("--name");
    u.data_directory = a.value("--data-dir");
    // Options left out keep the values a fresh NewUser has.
    if (a.has("--access")) u.access_codes = numbers<5>(a.value("--access"), "--access");
    if (a.has("--printer")) u.printer_number = numbers<1>(a.value("--printer"), "--printer")[0];
    if (a.has("--colors")) u.colors = numbers<6>(a.value("--colors"), "--colors");
    std::string password;
    // Reading the password from standard input keeps it out of the command line, where process
    // listings would show it. If there is no input it stays empty, and that is handed to add_user
    // too.
    std::getline(std::cin, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    u.password = password;
    int n = add_user(a.words[0], u);
    std::cerr << "user " << u.user_name << " added as record " << n << "\n";
    return 0;
}

int cmd_demo(const Args& a, const char* argv0) {
    if (a.words.size() != 1) throw Usage("demo needs one DIR");
    DemoOptions o;
    o.source = a.value("--source", SUITEDATA_DEMO_SOURCE);
    std::error_code ec;
    // On Linux this link names the running executable, so the suite's programs are looked for
    // beside suitedata wherever it was started from. If the link cannot be read, argv[0] is used,
    // taken relative to the current directory.
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0);
    o.programs = a.value("--programs", self.parent_path().string());
    write_demo(a.words[0], o);
    std::cerr << "demo district written to " << a.words[0] << "\n";
    return 0;
}

int cmd_init(const Args& a) {
    if (a.words.size() != 1) throw Usage("init needs one DIR");
    if (!a.has("--name")) throw Usage("init needs --name for the first user");
    InitOptions o;
    std::error_code ec;
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
    // Unlike cmd_demo there is no second guess from argv[0]: if the link can't be read and
    // --programs is absent, the path is empty, and make_installation then creates programs/
    // without links.
    o.programs = a.value("--programs", ec ? std::string() : self.parent_path().string());
    o.schools = a.values("--school");
    // The code before the comma must not be empty, but the name after it may be: "12," passes and
    // ",North" does not. An empty string has no comma, so front() is never called on it.
    for (const std::string& s : o.schools)
        if (s.find(',') == std::string::npos || s.front() == ',') throw Usage("--school needs CODE,NAME");
    o.first_user.user_name = a.value("--name");
    o.first_user.access_codes = {777, 777, 777, 777, 777};
    if (a.has("--colors")) o.first_user.colors = numbers<6>(a.value("--colors"), "--colors");
    std::string password;
    std::getline(std::cin, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    o.first_user.password = password;
    write_init(a.words[0], o);
    std::cerr << "installation written to " << a.words[0] << "; start it with " << a.words[0] << "/start-payroll\n";
    return 0;
}

// The names shown by the kinds command. The switch has no default, which lets compilers that check
// enum switches warn when a new FieldKind is not handled.
const char* kind_name(datafiles::FieldKind k) {
    switch (k) {
    case datafiles::FieldKind::text: return "text";
    case datafiles::FieldKind::int16: return "integer";
    case datafiles::FieldKind::real4: return "single";
    case datafiles::FieldKind::real8: return "double";
    case datafiles::FieldKind::opaque: return "opaque";
    case datafiles::FieldKind::account_check: return "account (3 + 2)";
    case datafiles::FieldKind::account_employee: return "account (2 + 3)";
    }
    return "?";
}

int cmd_kinds(const Args& a) {
    if (a.words.empty()) {
        for (const datafiles::Layout& l : datafiles::all_layouts())
            std::cout << l.kind << "\t" << l.file_name << "\t" << l.length << " bytes\n";
        return 0;
    }
    // With a kind given, layout_of does not look at the path, so an empty one will do.
    const datafiles::Layout& l = layout_of("", a.words[0]);
    for (const datafiles::FieldInfo& f : l.fields) {
        // The width is that of one element; for an array the count follows as " x N", so the whole
        // field takes width times count bytes.
        std::cout << f.name << "\t" << f.offset << "\t" << kind_name(f.kind) << "\t" << f.width;
        if (f.count > 1) std::cout << " x " << f.count;
        std::cout << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Without arguments the command is the empty string, which matches none of the commands and
    // ends in the "a command is needed" error.
    std::string cmd = argc > 1 ? argv[1] : "";
    try {
        if (cmd == "--help" || cmd == "-h" || cmd == "help") {
            std::cout << usage_text;
            return 0;
        }
        // Parsing starts at index 2, after the program name and the command. Each command passes
        // its own lists of options with a value and of flags, so an option of another command is
        // refused as unknown.
        if (cmd == "dump") return cmd_dump(Args(argc, argv, 2, {"--kind"}, {"--csv"}));
        if (cmd == "load") return cmd_load(Args(argc, argv, 2, {"--kind"}, {}));
        if (cmd == "check") return cmd_check(Args(argc, argv, 2, {}, {}));
        if (cmd == "adduser")
            return cmd_adduser(Args(argc, argv, 2, {"--name", "--data-dir", "--access", "--printer", "--colors"}, {}));
        if (cmd == "demo") return cmd_demo(Args(argc, argv, 2, {"--source", "--programs"}, {}), argv[0]);
        if (cmd == "init")
            return cmd_init(Args(argc, argv, 2, {"--name", "--school", "--programs", "--colors"}, {}));
        if (cmd == "kinds") return cmd_kinds(Args(argc, argv, 2, {}, {}));
        // Thrown inside the try, so a wrong command takes the same path to status 2 as a wrong
        // option.
        throw Usage(cmd.empty() ? "a command is needed" : "unknown command " + cmd);
    } catch (const Usage& e) {
        // This handler has to stand before the one for std::exception, which would also match
        // Usage and return 1.
        std::cerr << "suitedata: " << e.what() << "\n" << "(suitedata --help shows the usage)\n";
        return 2;
    } catch (const ToolError& e) {
        std::cerr << "suitedata: " << e.what() << "\n";
        return 1;
    } catch (const platform::SuiteError& e) {
        std::cerr << "suitedata: " << e.what() << " (error " << e.code() << ")\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "suitedata: " << e.what() << "\n";
        return 1;
    }
}
