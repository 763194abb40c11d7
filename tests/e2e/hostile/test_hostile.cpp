// Hostile data: the fault walk's short runs of every program, on data directories spoilt
// in the ways real ones get spoilt (a record cut short, a slot pointing past the end of
// its file, category numbers 0, 201 and 32767, negative counts and amounts, names with
// every byte value) and with hostile context values. Whatever the data, a program runs
// to its end or stops with a clear error (status 1, its ERROR.LOG line and the error
// screen); it never crashes, never hangs and never writes a file outside its data files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include "datafiles/checks.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/layout.h"
#include "datafiles/record_file.h"
#include "datafiles/school.h"
#include "datafiles/sort_control.h"
#include "datafiles/users.h"
#include "tests/e2e/faults/scenarios.h"

namespace {

namespace fs = std::filesystem;
using datafiles::Record;

// ---- spoiling a data directory

// Rewrites each whole record of a file through `edit` (record numbers from 1).
void edit_records(const e2e::Sandbox& box, const std::string& name, int length,
                  const std::function<void(Record&, int)>& edit) {
    if (!box.exists(name)) return;
    std::string bytes = box.read(name);
    auto len = static_cast<std::size_t>(length);
    for (std::size_t at = 0, n = 1; at + len <= bytes.size(); at += len, ++n) {
        Record r(bytes.substr(at, len));
        edit(r, static_cast<int>(n));
        bytes.replace(at, len, r.bytes());
    }
    box.write(name, bytes);
}

int length_of(const walk::DataFile& f) {
    const datafiles::Layout* l = datafiles::layout_for_file(f.name);
    return l ? l->length : f.length;
}

// Every text field of the layout filled with the next bytes of 0..255 in turn.
void every_byte_in_texts(const e2e::Sandbox& box, const walk::DataFile& f) {
    const datafiles::Layout* l = datafiles::layout_for_file(f.name);
    if (!l || l->kind == "sort_control") return;  // SORT.DAT's texts name files and programs
    int next = 0;
    edit_records(box, f.name, l->length, [&](Record& r, int) {
        for (const datafiles::FieldInfo& field : l->fields) {
            if (field.kind != datafiles::FieldKind::text) continue;
            std::string text;
            for (int i = 0; i < field.width; ++i) text += static_cast<char>(next++ % 256);
            r.set(datafiles::TextField{field.offset, field.width}, text);
        }
    });
}

struct Spoil {
    std::string name;
    std::function<void(const e2e::Sandbox&, const walk::Scenario&)> apply;
};

const std::vector<Spoil>& spoils() {
    using namespace datafiles;
    static const std::vector<Spoil> all = {
        {"the last record of every file cut short",
         [](const e2e::Sandbox& box, const walk::Scenario& s) {
             for (const walk::DataFile& f : s.files) {
                 int len = length_of(f);
                 if (f.rule == walk::Rule::report || len < 2 || !box.exists(f.name)) continue;
                 std::string bytes = box.read(f.name);
                 if (bytes.size() >= static_cast<std::size_t>(len)) box.write(f.name, bytes.substr(0, bytes.size() - len / 2 - 1));
             }
         }},
        {"slots past the end of their files",
         [](const e2e::Sandbox& box, const walk::Scenario&) {
             const std::int16_t past[] = {999, 32767, -1, -32768};
             edit_records(box, "EMPLOYEE.DAT", EmployeeRecord::length, [&](Record& r, int n) {
                 auto slots = EmployeeRecord::pay_account_slots.read_from(r);
                 for (auto& v : slots)
                     if (v != 0) v = past[(n + (&v - slots.data())) % 4];
                 EmployeeRecord::pay_account_slots.write_to(r, slots);
             });
             edit_records(box, "EMPLOYEE.ACT", PayAccountRecord::length, [&](Record& r, int n) {
                 auto slots = PayAccountRecord::deduction_slots.read_from(r);
                 for (auto& v : slots)
                     if (v != 0) v = past[(n + 1 + (&v - slots.data())) % 4];
                 PayAccountRecord::deduction_slots.write_to(r, slots);
             });
             edit_records(box, "MAR.PAY", CheckLine::length,
                          [&](Record& r, int n) { r.set(CheckLine::payee_number, past[n % 4]); });
         }},
        {"category numbers 0, 201 and 32767",
         [](const e2e::Sandbox& box, const walk::Scenario&) {
             const std::int16_t bad[] = {0, 201, 32767};
             edit_records(box, "EMPLOYEE.DED", DeductionRecord::length,
                          [&](Record& r, int n) { r.set(DeductionRecord::deduction_category, bad[n % 3]); });
             edit_records(box, "DEDUCT.YTD", YtdRecord::length,
                          [&](Record& r, int n) { r.set(YtdRecord::ytd_category, bad[(n + 1) % 3]); });
             edit_records(box, "DEDCONT.CAT", CategoryRecord::length,
                          [&](Record& r, int n) { r.set(CategoryRecord::category_type, bad[(n + 2) % 3]); });
         }},
        {"negative counts and amounts",
         [](const e2e::Sandbox& box, const walk::Scenario&) {
             edit_records(box, "EMPLOYEE.ACT", PayAccountRecord::length, [](Record& r, int n) {
                 r.set(PayAccountRecord::monthly_pay, n % 2 ? -1e9 : -0.005);
             });
             edit_records(box, "EMPLOYEE.DED", DeductionRecord::length, [](Record& r, int) {
                 r.set(DeductionRecord::employee_amount, -12345.678);
                 r.set(DeductionRecord::year_to_date, -1e300);
             });
             edit_records(box, "JUL.PAY", CheckLine::length, [](Record& r, int n) {
                 r.set(CheckLine::amount, -99999999.99);
                 if (n % 2) r.set(CheckLine::check_number, -1001);
             });
             edit_records(box, "SORT.DAT", SortControlRecord::length, [](Record& r, int) {
                 r.set(SortControlRecord::sort_record_length, std::int16_t{-88});
                 r.set(SortControlRecord::sort_key_offset, std::int16_t{-30});
             });
         }},
        {"names with every byte value",
         [](const e2e::Sandbox& box, const walk::Scenario& s) {
             for (const walk::DataFile& f : s.files)
                 if (f.rule != walk::Rule::report) every_byte_in_texts(box, f);
         }},
    };
    return all;
}

// ---- what a run may leave behind

// Every file under a directory with its bytes (the harness's own files left out).
std::map<std::string, std::string> tree(const std::string& dir) {
    std::map<std::string, std::string> m;
    if (!fs::exists(dir)) return m;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), dir).string();
        if (rel.rfind(".", 0) == 0) continue;
        std::ifstream in(e.path(), std::ios::binary);
        m[rel] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return m;
}

// The names of the files of a directory.
std::set<std::string> names(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// The files a program of the suite may make beside its data files.
bool may_make(const std::string& name) {
    static const std::set<std::string> allowed = {"ERROR.LOG", "REPORT.TXT", "TEMP.$$$",  "OUT-PAY.$$$",
                                                  "handed.json", "lp0",      "COMMIT.LCK", "COMMIT.JNL"};
    return allowed.count(name) > 0;
}

// Checks the ending of a run on hostile data; `changes_allowed` names the files the
// program may rewrite as its job.
void expect_sound_ending(const e2e::RunResult& r, const e2e::Sandbox& box, const std::map<std::string, std::string>& before,
                         const std::set<std::string>& changes_allowed, bool may_refuse) {
    EXPECT_LT(r.status, 128) << "killed by signal " << r.status - 128 << "\n" << r.err;
    EXPECT_EQ(r.err.find("timed out"), std::string::npos) << "the program hung";
    EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 3) << "status " << r.status << "\n" << r.err;
    bool error_screen = !r.frames.empty() && r.last().text_at(10, 50, 18) == " AN UNRECOVERABLE ";
    // GATEKPR refuses a sign-on (no users file, access denied) with status 1 and a
    // message of its own on the screen.
    bool refused = may_refuse && !error_screen && !r.frames.empty();
    if (r.status == 1 && r.find("exec") == nullptr && !refused) {
        // A clear error: the log line and the error screen.
        static const std::regex form(R"(^\d\d-\d\d-\d{4} ERROR NUMBER \d+ ON LINE -?\d+ - \S+ - .*$)");
        auto lines = e2e::split_lines(box.exists("ERROR.LOG") ? box.read("ERROR.LOG") : "");
        EXPECT_FALSE(lines.empty()) << "status 1 without an ERROR.LOG line\n" << r.err;
        for (const auto& l : lines) EXPECT_TRUE(std::regex_match(l, form)) << l;
        EXPECT_TRUE(!r.frames.empty() && r.last().text_at(10, 50, 18) == " AN UNRECOVERABLE ") << r.err;
    }
    auto after = tree(box.path());
    for (const auto& [name, bytes] : after) {
        auto was = before.find(name);
        if (was != before.end() && was->second == bytes) continue;
        // A missing record file is made empty when it is opened, as every program does.
        bool made_empty = was == before.end() && bytes.empty() && datafiles::layout_for_file(name) != nullptr;
        // The context file a hand-over leaves for the program it starts.
        bool context = name.rfind("suite-context-", 0) == 0;
        bool ok = may_make(name) || changes_allowed.count(name) > 0 || made_empty || context;
        EXPECT_TRUE(ok) << name << (was == before.end() ? " was made" : " was changed");
    }
    for (const auto& [name, bytes] : before)
        if (!after.count(name)) {
            EXPECT_TRUE(changes_allowed.count(name) > 0) << name << " was removed";
        }
}

std::set<std::string> rewritten_files(const walk::Scenario& s) {
    std::set<std::string> out;
    // The report programs change no data file; the others change what their job says.
    if (s.executable == "TAX-SUM" || s.executable == "STUBPRT") return out;
    for (const walk::DataFile& f : s.files) out.insert(f.name);
    return out;
}

struct Case {
    walk::Scenario scenario;
    std::size_t spoil;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.scenario.label << ": " << spoils()[c.spoil].name; }

class HostileData : public testing::TestWithParam<Case> {};

TEST_P(HostileData, RunsToItsEndOrStopsWithAClearError) {
    const Case& c = GetParam();
    const walk::Scenario& s = c.scenario;
    e2e::Sandbox box, logs;
    s.setup(box);
    spoils()[c.spoil].apply(box, s);
    auto before = tree(box.path());
    auto programs_before = names(e2e::bin_dir());
    auto r = walk::run_with(s, box, logs, s.keys, "");
    expect_sound_ending(r, box, before, rewritten_files(s), s.executable == "GATEKPR");
    if (const char* path = std::getenv("SUITE_FAULT_FIGURES")) {
        std::string log = box.exists("ERROR.LOG") ? e2e::split_lines(box.read("ERROR.LOG")).front() : "";
        std::ofstream(path, std::ios::app) << s.label << ", " << spoils()[c.spoil].name << ": status " << r.status
                                           << (r.find("exec") ? " after " + r.find("exec")->why : "") << " " << log.substr(log.find(' ') + 1) << "\n";
    }
    EXPECT_EQ(names(e2e::bin_dir()), programs_before) << "a file was made among the programs";
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const walk::Scenario& s : walk::scenarios())
        for (std::size_t i = 0; i < spoils().size(); ++i) out.push_back({s, i});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Programs, HostileData, testing::ValuesIn(cases()), [](const testing::TestParamInfo<Case>& i) {
    std::string n = i.param.scenario.label + "_" + std::to_string(i.param.spoil);
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

}  // namespace
