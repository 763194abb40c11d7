// Hostile values where the programs get their settings: the shared context (school
// counts out of range, an 80-character program_dir, odd bytes in texts), GATEKPR's
// CONFIG.DAT, printer configuration and USERS.DAT (a data directory that fills its
// field without an end blank). A program runs to its end or stops with a clear error.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "datafiles/record_file.h"
#include "datafiles/users.h"
#include "tests/e2e/faults/scenarios.h"

namespace {

using nlohmann::json;

void expect_clear_ending(const e2e::RunResult& r, const e2e::Sandbox& box, const std::string& log_dir = "") {
    EXPECT_LT(r.status, 128) << "killed by signal " << r.status - 128 << "\n" << r.err;
    // Sandbox::run puts this text in front of standard error when it kills a program at the
    // deadline.
    EXPECT_EQ(r.err.find("timed out"), std::string::npos) << "the program hung";
    EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 3) << "status " << r.status << "\n" << r.err;
    if (r.status == 1 && r.find("exec") == nullptr) {
        static const std::regex form(R"(^\d\d-\d\d-\d{4} ERROR NUMBER \d+ ON LINE -?\d+ - \S+ - .*$)");
        // Before GATEKPR changes to the data directory its log is where it started.
        std::string log = box.exists(log_dir + "ERROR.LOG") ? log_dir + "ERROR.LOG" : "ERROR.LOG";
        auto lines = e2e::split_lines(box.exists(log) ? box.read(log) : "");
        // Without a single frame there is no message to see, so the run does not count as refused
        // and the log line is required.
        bool refused = !r.frames.empty() && r.last().text_at(10, 50, 18) != " AN UNRECOVERABLE ";
        // GATEKPR's refusals (no users file, access denied) end with 1 and a message of their own.
        if (!refused) {
            EXPECT_FALSE(lines.empty()) << "status 1 without an ERROR.LOG line\n" << r.err;
            for (const auto& l : lines) EXPECT_TRUE(std::regex_match(l, form)) << l;
        }
    }
}

// ---- the shared context

struct ContextCase {
    std::string what;
    // Edits the parsed context in place, so members it does not touch keep the scenario's values.
    std::function<void(json&)> change;
};

std::vector<ContextCase> context_cases() {
    std::string odd;
    // odd holds the bytes 1 to 255, so the byte at index i has the value i + 1; NUL is left out.
    for (int b = 1; b < 256; ++b) odd += static_cast<char>(b);
    // Only the start wraps round, at 255; a slice does not. From 253 with n 10 it gives just the
    // last two bytes.
    auto odd_text = [odd](std::size_t from, std::size_t n) {
        std::string s = odd.substr(from % odd.size(), n);
        json j = "";
        std::string u;
        // Bytes from 0x80 up become the two-byte UTF-8 form of the same code point, 0xE9 turning
        // into 0xC3 0xA9. Raw they would not be valid UTF-8, and dump() would throw on them.
        for (unsigned char c : s) u += c < 0x80 ? std::string(1, static_cast<char>(c))
                                                : std::string{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        return json(u);
    };
    return {
        {"school_count 0", [](json& c) { c["school_count"] = 0; }},
        {"school_count -1", [](json& c) { c["school_count"] = -1; }},
        {"school_count 6", [](json& c) { c["school_count"] = 6; }},
        {"school_count 32767", [](json& c) { c["school_count"] = 32767; }},
        {"an 80-character program_dir", [](json& c) { c["program_dir"] = "/" + std::string(78, 'P') + "/"; }},
        {"odd bytes in the school codes and names",
         [odd_text](json& c) {
             json table = json::array();
             // A row takes 3 + 37 = 40 bytes and the next starts 40 further on, so the six rows
             // run through the values 1 to 240 without a gap. For i = 1 the code is bytes 41 to 43
             // and the name 44 to 80.
             for (int i = 0; i < 6; ++i)
                 table.push_back({{"school_spare", ""}, {"school_code", odd_text(40 * i, 3)}, {"school_name", odd_text(40 * i + 3, 37)}});
             c["school_table"] = table;
             c["school_count"] = 5;
         }},
        {"odd bytes in today and the printer texts",
         [odd_text](json& c) {
             c["today"] = odd_text(0, 8);
             c["printer_init"] = odd_text(8, 40);
             c["last_disk_file"] = odd_text(60, 12);
         }},
        {"an empty today", [](json& c) { c["today"] = ""; }},
    };
}

struct ProgramContextCase {
    walk::Scenario scenario;
    ContextCase change;
};

// GoogleTest finds this by argument lookup and prints the label and the change in place of the
// object's raw bytes.
void PrintTo(const ProgramContextCase& c, std::ostream* os) { *os << c.scenario.label << ": " << c.change.what; }

class HostileContext : public testing::TestWithParam<ProgramContextCase> {};

TEST_P(HostileContext, RunsToItsEndOrStopsWithAClearError) {
    const auto& c = GetParam();
    // A copy, because GetParam gives a const reference and options is replaced below.
    walk::Scenario s = c.scenario;
    // The old function is saved first and captured by value; the new one calls it, so calling
    // s.options there instead would recurse without end.
    auto base = s.options;
    s.options = [base, c](const e2e::Sandbox& box) {
        e2e::RunOptions o = base(box);
        // parse throws on an empty text, so a scenario used here must supply a context of its own.
        json j = json::parse(o.context_json);
        c.change.change(j);
        o.context_json = j.dump();
        return o;
    };
    e2e::Sandbox box, logs;
    s.setup(box);
    auto r = walk::run_with(s, box, logs, s.keys, "");
    expect_clear_ending(r, box);
    // With the variable set, each case appends one line to the file it names; the checks do not
    // depend on it.
    if (const char* path = std::getenv("SUITE_FAULT_FIGURES")) {
        std::string log = box.exists("ERROR.LOG") ? e2e::split_lines(box.read("ERROR.LOG")).front() : "";
        // The + 1 after find cuts the log line's date off. With no blank in the text, npos + 1
        // wraps to 0 and substr takes it whole.
        std::ofstream(path, std::ios::app) << s.label << ", " << c.change.what << ": status " << r.status
                                           << (r.find("exec") ? " after " + r.find("exec")->why : "") << " "
                                           << log.substr(log.find(' ') + 1) << "\n";
    }
    // The context said where the programs are; nothing is made there or beside the data.
    EXPECT_FALSE(std::filesystem::exists("/" + std::string(78, 'P')));
}

std::vector<ProgramContextCase> program_context_cases() {
    std::vector<ProgramContextCase> out;
    // Pairs four scenarios with eight context changes, giving 32 cases. A change added to
    // context_cases runs against all four by itself.
    for (const walk::Scenario& s : {walk::chkbook_returned(), walk::taxsum(), walk::stubprt(false), walk::rollup()})
        for (const ContextCase& c : context_cases()) out.push_back({s, c});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Programs, HostileContext, testing::ValuesIn(program_context_cases()),
                         [](const testing::TestParamInfo<ProgramContextCase>& i) {
                             std::string n = i.param.scenario.label + "_" + i.param.change.what;
                             // GoogleTest takes only letters, digits and underscores in a name,
                             // and names must differ. "school_count -1" becomes "school_count__1",
                             // so two texts that differ only in punctuation would clash.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// ---- GATEKPR's files

// prog/ with USERS.DAT and a MAINMNU that notes where it was started, station/ with
// CONFIG.DAT and PRINTER1.CFG.
struct Install {
    e2e::Sandbox box;
    // data_directory goes into the user record as given, while config and printer become the whole
    // contents of their files, so a test can spoil one and keep the others good.
    Install(const std::string& data_directory, const std::string& config, const std::string& printer) {
        box.mkdir("prog");
        box.mkdir("station");
        datafiles::Record r(datafiles::UserRecord::length);
        r.set(datafiles::UserRecord::user_name, "CLERK");
        auto key = datafiles::scramble_key(datafiles::default_signon_texts());
        // The password is stored encoded under the key made from the default sign-on texts, and
        // sign_on types the same word, so the two must change together.
        datafiles::UserRecord::password.write_to(r, datafiles::encode_password("Secret", key));
        for (int a = 1; a <= 5; ++a) r.set(datafiles::UserRecord::access_codes.at(a), std::int16_t{777});
        r.set(datafiles::UserRecord::printer_number, std::int16_t{1});
        r.set(datafiles::UserRecord::data_directory, data_directory);
        for (int i = 1; i <= 6; ++i) r.set(datafiles::UserRecord::colors.at(i), std::int16_t{7});
        box.write("prog/USERS.DAT", r.bytes());
        box.write("prog/MAINMNU", "#!/bin/sh\npwd > \"" + box.file("where.txt") + "\"\n");
        ::chmod(box.file("prog/MAINMNU").c_str(), 0755);
        box.write("station/CONFIG.DAT", config);
        box.write("station/PRINTER1.CFG", printer);
    }
    e2e::RunResult sign_on() {
        e2e::RunOptions o;
        // Both directories are passed with a slash at the end. No working directory is set, so
        // GATEKPR starts in the sandbox root.
        o.args = {box.file("prog") + "/", box.file("station") + "/"};
        return box.run(e2e::program("GATEKPR"), "Secret{Enter}", o);
    }
};

// Used by the tests whose subject is something other than the printer file.
const std::string good_printer = "Laser\r\n/dev/null\r\n[INIT]\r\n[ON]\r\n[OFF]\r\nN\r\n66,7\r\n-1\r\n";

TEST(HostileSignOn, ADataDirectoryFillingItsFieldIsTakenWhole) {
    // 45 characters, no blank to end it: the whole field is the directory.
    const std::string dir(45, 'D');
    Install in(dir, "\r\nN\r\n", good_printer);
    in.box.mkdir(dir);
    auto r = in.sign_on();
    expect_clear_ending(r, in.box);
    // An ASSERT, since where.txt exists only if the menu was started.
    ASSERT_NE(r.find("exec MAINMNU"), nullptr) << r.err;
    // pwd adds the line end. The whole path is compared, so a directory name cut by one character
    // would fail here.
    EXPECT_EQ(in.box.read("where.txt"), in.box.file(dir) + "\n");
}

TEST(HostileSignOn, AMissingDataDirectoryIsAClearError) {
    // Again 45 characters, but the directory is not created, so the sign-on itself must not start
    // the menu.
    Install in(std::string(45, 'M'), "\r\nN\r\n", good_printer);
    auto r = in.sign_on();
    expect_clear_ending(r, in.box);
    EXPECT_EQ(r.find("exec MAINMNU"), nullptr);
    ASSERT_FALSE(r.frames.empty());
    // The program must not make the missing directory itself.
    EXPECT_FALSE(in.box.exists(std::string(45, 'M')));
}

TEST(HostileSignOn, OddSettingsFilesEndClearly) {
    std::string every;
    // Byte 0 is included here, unlike in context_cases, because these bytes go straight into a
    // file and not through JSON.
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    struct Case {
        const char* what;
        // std::string keeps the zero byte of every, where a plain C string would end at it.
        std::string config, printer;
    } cases[] = {
        {"every byte in CONFIG.DAT", every, good_printer},
        {"every byte in the printer file", "\r\nN\r\n", every},
        {"printer numbers too large", "\r\nN\r\n", "Laser\r\n/dev/null\r\n\r\n\r\n\r\nN\r\n1e300,99999,-99999\r\n"},
        {"a printer file that ends early", "\r\nN\r\n", "Laser\r\n"},
        {"empty settings files", "", ""},
    };
    for (const Case& c : cases) {
        // Names the case in any failure, since the checks sit in a shared function and would
        // otherwise look alike.
        SCOPED_TRACE(c.what);
        // A new sandbox for each case, so no ERROR.LOG from an earlier one can satisfy the check.
        Install in("data", c.config, c.printer);
        in.box.mkdir("data");
        auto r = in.sign_on();
        // The log may be in data/ or still in the start directory, depending on how far the
        // sign-on came; the check looks in data/ first.
        expect_clear_ending(r, in.box, "data/");
    }
}

// A program whose key script runs out while its files are open ends with status 3, as
// a script that ran out must end, not with a crash in the files' destructors at exit.
TEST(HostileKeys, AScriptEndingAtTheDiskFilePromptEndsCleanly) {
    walk::Scenario s = walk::taxsum();
    e2e::Sandbox box, logs;
    s.setup(box);
    auto r = walk::run_with(s, box, logs, "3SM9{Enter}P", "");
    // Only 3 will do here, whereas expect_clear_ending would also take 0 or 1.
    EXPECT_EQ(r.status, 3) << r.err;
}

}  // namespace
