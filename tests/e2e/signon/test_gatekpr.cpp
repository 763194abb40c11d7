// GATEKPR as a user meets it: command line, CONFIG.DAT, USERS.DAT, the sign-on screen,
// three password tries, and the context handed on to MAINMNU.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "datafiles/record_file.h"
#include "datafiles/users.h"
#include "tests/e2e/harness.h"

using namespace e2e;
using datafiles::UserRecord;
namespace fs = std::filesystem;

namespace {

// Describes one USERS.DAT record for the tests. The defaults make a user who can sign on, so a
// test changes just the field it is about.
struct User {
    explicit User(std::string pw) : password(std::move(pw)) {}
    std::string password;
    // Each decimal digit is read as three yes/no rights, as in an octal number: 750 becomes YYY,
    // YNY, NNN. The digits 8 and 9 are therefore invalid, which the bad data test relies on.
    std::array<int, 5> access{750, 0, 777, 1, 2};
    int printer = 1;
    std::string dir;  // relative to the sandbox; "" keeps "data"
    // In record order, starting with the normal colour and the background. The third is the
    // highlight and the last the warning colour.
    std::array<int, 6> colors{7, 1, 15, 112, 31, 79};
};

// Builds the raw bytes of one record. The password is encoded with the key made from the default
// sign-on texts, so GATEKPR has to work with that same key for a typed password to match. The
// record's arrays count from 1 and those of User from 0, hence the "- 1" in both loops.
std::string user_record(const Sandbox& box, const User& u) {
    datafiles::Record r(UserRecord::length);
    r.set(UserRecord::user_name, "CLERK");
    auto key = datafiles::scramble_key(datafiles::default_signon_texts());
    UserRecord::password.write_to(r, datafiles::encode_password(u.password, key));
    for (int a = 1; a <= 5; ++a) r.set(UserRecord::access_codes.at(a), static_cast<std::int16_t>(u.access[a - 1]));
    r.set(UserRecord::printer_number, static_cast<std::int16_t>(u.printer));
    r.set(UserRecord::data_directory, box.path() + "/" + (u.dir.empty() ? "data" : u.dir) + "/");
    for (int i = 1; i <= 6; ++i) r.set(UserRecord::colors.at(i), static_cast<std::int16_t>(u.colors[i - 1]));
    return r.bytes();
}

// prog/ (USERS.DAT, MAINMNU), station/ (CONFIG.DAT, printer files), data/.
struct Install {
    Sandbox box;
    // Lays out a complete installation except for CONFIG.DAT, which each test writes where it
    // expects GATEKPR to look. Records are joined without separators, so a user's place in the
    // vector, counted from 1, is the record number.
    explicit Install(const std::vector<User>& users = {User("Secret")}) {
        box.mkdir("prog");
        box.mkdir("station");
        box.mkdir("data");
        std::string all;
        for (const auto& u : users) all += user_record(box, u);
        box.write("prog/USERS.DAT", all);
        // GATEKPR ends by running MAINMNU from the program directory. The link puts context_dump
        // in that place, so the context arrives on standard output as JSON.
        fs::create_symlink(test_program("context_dump"), box.file("prog/MAINMNU"));
        // The two directories get different devices for digits 0 and 1, PRN in prog/ and /dev/null
        // in station/, so the device in the context shows which directory was read. Digit 2 is a
        // quoted "DISK FILE" in both.
        for (const std::string dir : {"prog/", "station/"})
            for (int digit : {0, 1, 2})
                box.write(dir + "PRINTER" + std::to_string(digit) + ".CFG",
                          "Printer " + std::to_string(digit) + " in " + dir + "\r\n" +
                              (digit == 2 ? "\"DISK FILE\"" : dir == "prog/" ? "PRN" : "/dev/null") +
                              "\r\n\x1b" "E, init\r\n\x1b(s16.6H\r\n\x1b(s10H\r\nN\r\n66,  7\r\n-1\r\n");
    }
    // Runs GATEKPR from the sandbox root unless a directory is given. That is why tests without
    // command words write CONFIG.DAT to the root.
    RunResult sign_on(const std::string& keys, std::vector<std::string> args = {}, std::string dir = {}) {
        RunOptions o;
        o.args = std::move(args);
        o.dir = dir.empty() ? box.path() : dir;
        o.attrs = true;
        return box.run(program("GATEKPR"), keys, o);
    }
    std::string p(const std::string& rel) const { return box.path() + "/" + rel; }
};

// Cuts off the CWD line that context_dump prints after the JSON. If MAINMNU was not reached there
// is no JSON and parse throws, so callers check the exit status first.
nlohmann::json handed_on(const RunResult& r) {
    auto cut = r.out.rfind("CWD ");
    return nlohmann::json::parse(r.out.substr(0, cut));
}
// The 5 taken off is the four characters of "CWD " plus the final newline. With 10 characters of
// JSON and "CWD /d\n" the size is 17, and 17 - 10 - 5 leaves the 2 characters of "/d".
std::string cwd_of(const RunResult& r) {
    auto cut = r.out.rfind("CWD ");
    return r.out.substr(cut + 4, r.out.size() - cut - 5);
}

}  // namespace

TEST(SignOn, NoWordsTakesTheProgramDirectoryFromConfigDat) {
    Install in;
    in.box.write("CONFIG.DAT", in.p("prog/") + "\r\nY\r\n");
    auto r = in.sign_on("Secret{Enter}");
    ASSERT_EQ(r.status, 0) << r.err;
    auto c = handed_on(r);
    EXPECT_EQ(c["program_dir"], in.p("prog/"));
    EXPECT_EQ(c["station_dir"], in.p("prog/"));
    EXPECT_EQ(c["network_flag"], "Y");
    EXPECT_EQ(c["printer_device"], "PRN");  // PRINTER1.CFG of prog/, the station directory
    EXPECT_EQ(c["today"], "04-02-91");
    EXPECT_EQ(c["user_record"], 1);
    // The typed password must not travel on in the context.
    EXPECT_EQ(c["input_text"], "");
    EXPECT_EQ(c["user_dir"], in.p("data/"));
    EXPECT_EQ(c["data_label"], in.p("data/"));
    // The path is made canonical because the sandbox may lie behind a symbolic link, and canonical
    // also drops the trailing slash.
    EXPECT_EQ(cwd_of(r), fs::canonical(in.p("data")).string());
    ASSERT_NE(r.find("exec MAINMNU"), nullptr);
    // The sign-on screen as the user saw it while typing.
    const Frame& f = r.frames.front();
    EXPECT_EQ(f.row_text(2), std::string(24, ' ') + "SCHOOL DISTRICT PAYROLL SYSTEM");
    EXPECT_EQ(f.row_text(4), std::string(34, ' ') + "NETWORKED");
    // These 24 columns end with the bracket in column 28. The 12-character field fills columns 29
    // to 40, and the closing bracket stands in 41.
    EXPECT_EQ(f.text_at(21, 5, 24), " Enter your password:  [");  // the bracket takes the last blank
    EXPECT_EQ(f.text_at(21, 41, 1), "]");
    EXPECT_EQ(f.row_text(22), "       Uppercase letters show as \u2191 , lower case letters show as \u2193 and");
    EXPECT_EQ(f.row_text(23), "       punctuation marks and spaces show as periods.");
    EXPECT_EQ(f.attr_at(22, 34), 15);  // the arrow in color_highlight
    EXPECT_EQ(f.row, 21);
    EXPECT_EQ(f.col, 29);
}

TEST(SignOn, TwoWordsReadConfigDatAndPrinterFromTheStationDirectory) {
    Install in;
    in.box.write("station/CONFIG.DAT", "/nowhere/\r\nN\r\n");
    // The second round adds two more words, which must change nothing.
    for (auto args : {std::vector<std::string>{in.p("prog/"), in.p("station/")},
                      std::vector<std::string>{in.p("prog/"), in.p("station/"), "third", "fourth"}}) {
        auto r = in.sign_on("Secret{Enter}", args);
        ASSERT_EQ(r.status, 0) << r.err;
        auto c = handed_on(r);
        EXPECT_EQ(c["program_dir"], in.p("prog/"));
        EXPECT_EQ(c["station_dir"], in.p("station/"));
        EXPECT_EQ(c["printer_device"], "/dev/null");  // PRINTER1.CFG of station/, not of prog/
        // The literal is split because a hex escape takes every hex digit that follows, and E is
        // one.
        EXPECT_EQ(c["printer_init"], "\x1b" "E, init");
        EXPECT_EQ(c["printer_compress_on"], "\x1b(s16.6H");
        EXPECT_EQ(c["printer_compress_off"], "\x1b(s10H");
        EXPECT_EQ(c["printer_compress"], "N");
        // Settings 7 and 8 share the line "66,  7" in the printer file, so the comma separates
        // them and the blanks are skipped.
        EXPECT_EQ(c["printer_setting_7"], 66);
        EXPECT_EQ(c["printer_setting_8"], 7);
        EXPECT_EQ(c["printer_setting_9"], -1);
        EXPECT_EQ(c["color_normal"], 7);
        EXPECT_EQ(c["color_background"], 1);
        EXPECT_EQ(c["color_warning"], 79);
        // Element 0 is empty because the rights are counted from 1. The code 1 sets the last right
        // and 2 the one before it.
        EXPECT_EQ(c["access_rights"], nlohmann::json({"", "YYYYNYNNN", "NNNNNNNNN", "YYYYYYYYY", "NNNNNNNNY", "NNNNNNNYN"}));
        EXPECT_FALSE(r.frames.front().row_text(4).find("NETWORKED") != std::string::npos);
    }
}

TEST(SignOn, OneWordIsRefused) {
    Install in;
    auto r = in.sign_on("", {in.p("prog/")});
    EXPECT_EQ(r.status, 2);
    const Frame& f = r.last();
    EXPECT_EQ(f.row_text(2), " ERROR!!!   INVALID PARAMETERS ON COMMAND LINE.  CANNOT START PROGRAM.");
    EXPECT_EQ(f.attr_at(2, 2), 0x8F);  // blinking bright white
    EXPECT_EQ(f.attr_at(2, 12), 7);
}

TEST(SignOn, AnEmptyOrMissingUsersFileIsRefused) {
    for (bool missing : {false, true}) {
        Install in;
        in.box.write("CONFIG.DAT", in.p("prog/") + "\r\nN\r\n");
        if (missing) fs::remove(in.p("prog/USERS.DAT"));
        else in.box.write("prog/USERS.DAT", "");
        // With no keys to send, the refusal has to come before the program waits for a password.
        auto r = in.sign_on("");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.last().row_text(2), " ERROR!!!   THERE IS NO USERS FILE.  CANNOT START PROGRAM.");
        EXPECT_FALSE(in.box.exists("ERROR.LOG"));
    }
}

TEST(SignOn, AWrongCaseFailsThreeTimesAndAccessIsDenied) {
    Install in;
    in.box.write("CONFIG.DAT", in.p("prog/") + "\r\nN\r\n");
    // The stored password is "Secret". The tries differ from it in case, in the first letter, and
    // by an inner blank and a punctuation mark.
    auto r = in.sign_on("sECRET{Enter}secret{Enter}Sec ret!{Enter}");
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.frames.size(), 24u);  // 7 + 7 + 9 waited keys, and the end
    // Before the second try: the message, the tones, the mask of the first try.
    const Frame& second = r.frames[7];
    EXPECT_EQ(second.row_text(25), std::string(23, ' ') + " INVALID PASSWORD.  TRY AGAIN...");
    // The mask covers the whole 12-character field: sECRET gives one down arrow and five up
    // arrows, and the six blanks behind it show as periods.
    EXPECT_EQ(second.text_at(21, 46, 12), "\u2193\u2191\u2191\u2191\u2191\u2191......");
    EXPECT_EQ(second.attr_at(21, 46), 7);
    EXPECT_EQ(second.text_at(21, 29, 12), std::string(12, ' '));
    int tones = 0;
    // rfind with position 0 tests for a prefix, and the comparison adds 1 or 0. Four tones for
    // each of three failures make 12.
    for (const auto& e : r.events) tones += e.rfind("=== tone", 0) == 0;
    EXPECT_EQ(tones, 12);
    // The first try leaves seven events, one for each key, ahead of its four tones.
    std::vector<std::string> first_tones(r.events.begin() + 7, r.events.begin() + 11);
    EXPECT_EQ(first_tones, (std::vector<std::string>{"=== tone 1200 Hz 3 ticks", "=== tone 800 Hz 3 ticks",
                                                     "=== tone 1200 Hz 3 ticks", "=== tone 800 Hz 3 ticks"}));
    // The typed characters show only as masks.
    EXPECT_EQ(r.frames[3].text_at(21, 29, 12), "\u2193\u2191\u2191" + std::string(9, ' '));
    const Frame& end = r.last();
    EXPECT_EQ(end.row_text(21), std::string(30, ' ') + " ACCESS DENIED!!!");
    EXPECT_EQ(end.row_text(22), "");
    EXPECT_EQ(end.row_text(25), "");
    EXPECT_EQ(end.attr_at(21, 31), 79);
    // "ecret" is common to the stored password and the second try, so one search finds either.
    EXPECT_EQ(r.log.find("ecret"), std::string::npos);
}

TEST(SignOn, BackspaceAndATrailingBlankStillMatch) {
    Install in;
    in.box.write("CONFIG.DAT", in.p("prog/") + "\r\nN\r\n");
    // Backspace in the empty field and the Up key must do no harm. What remains is "Secret" with a
    // trailing blank, which is dropped before comparing.
    auto r = in.sign_on("{Bksp}Secx{Bksp}ret {Up}{Enter}");
    ASSERT_EQ(r.status, 0) << r.err;
}

TEST(SignOn, TheFirstOfTwoUsersWithOnePasswordSignsOn) {
    User a("same"), b("same");
    a.colors = {2, 0, 15, 112, 31, 79};
    b.colors = {3, 0, 15, 112, 31, 79};
    User c("other");
    // The matching users are records 2 and 3. Their normal colours, 2 and 3, show which one was
    // taken.
    Install in({c, a, b});
    in.box.write("CONFIG.DAT", in.p("prog/") + "\r\nN\r\n");
    auto r = in.sign_on("same{Enter}");
    ASSERT_EQ(r.status, 0) << r.err;
    auto ctx = handed_on(r);
    EXPECT_EQ(ctx["user_record"], 2);
    EXPECT_EQ(ctx["color_normal"], 2);
    // The sign-on screen used the first record's colours.
    EXPECT_EQ(r.frames.front().attr_at(2, 25), 7 | (1 << 4));
}

TEST(SignOn, ThePrinterFileIsChosenByTheLastDigitOfThePrinterNumber) {
    struct Case {
        int printer;
        std::string device;
    } cases[] = {{0, "/dev/null"}, {10, "/dev/null"}, {12, "DISK FILE"}, {1, "/dev/null"}};
    for (const auto& c : cases) {
        User u("pw");
        u.printer = c.printer;
        Install in({u});
        in.box.write("station/CONFIG.DAT", "x\r\nN\r\n");
        // Each station file names its own digit in line 1, which is not kept; tell them
        // apart by removing the ones that must not be read.
        std::string digit = std::to_string(c.printer % 10);
        for (int d : {0, 1, 2})
            if (std::to_string(d) != digit) fs::remove(in.p("station/PRINTER" + std::to_string(d) + ".CFG"));
        auto r = in.sign_on("pw{Enter}", {in.p("prog/"), in.p("station/")});
        ASSERT_EQ(r.status, 0) << c.printer << r.err << in.box.read("data/ERROR.LOG");
        EXPECT_EQ(handed_on(r)["printer_device"], c.device);
    }
}

TEST(SignOn, BadStoredDataEndsWithBadDataError) {
    struct Case {
        std::array<int, 5> access;
        bool break_password;
        int code;
    } cases[] = {{{750, 0, 0, 0, 0}, true, 5}, {{750, 780, 0, 0, 0}, false, 9}, {{750, 0, 0, 0, 9}, false, 9}};
    for (const auto& c : cases) {
        User u("pw");
        u.access = c.access;
        Install in({u});
        in.box.write("CONFIG.DAT", in.p("prog/") + "\r\nN\r\n");
        if (c.break_password) {
            std::string users = in.box.read("prog/USERS.DAT");
            // The password starts at byte 12 with two bytes for each character, so character 5 is
            // bytes 20 and 21. Two equal bytes give 32639 in either byte order.
            users[12 + 2 * 4] = '\x7f';  // character 5 now decodes far above 255
            users[12 + 2 * 4 + 1] = '\x7f';
            in.box.write("prog/USERS.DAT", users);
        }
        auto r = in.sign_on("pw{Enter}");
        EXPECT_EQ(r.status, 1);
        std::string log = in.box.read("ERROR.LOG");
        // The 26 characters reach just past a one-digit error number and its blank.
        EXPECT_EQ(log.substr(0, 26), "04-02-1991 ERROR NUMBER " + std::to_string(c.code) + " ");
        EXPECT_NE(log.find(" - GATEKPR - Bad data error.\r\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("pw"), std::string::npos);
        EXPECT_EQ(r.last().row_text(14).substr(0, 13), "ERROR NUMBER ");
    }
}

TEST(SignOn, AMissingConfigDatIsFileNotFound) {
    Install in;
    auto r = in.sign_on("");
    EXPECT_EQ(r.status, 1);
    std::string log = in.box.read("ERROR.LOG");
    EXPECT_EQ(log.substr(0, 36), "04-02-1991 ERROR NUMBER 53 ON LINE 1");
    EXPECT_NE(log.find(" - GATEKPR - File was not found.\r\n"), std::string::npos);
}

TEST(SignOn, AnInterruptedPostingInTheUsersDataDirectoryIsCompleted) {
    // A posting that reached its commit point and then stopped: the journal names the
    // new BUDGET that is still to be renamed over the old one.
    Install in;
    in.box.write("CONFIG.DAT", in.p("prog/") + "\r\nN\r\n");
    in.box.write("data/BUDGET", "old");
    in.box.write("data/BUDGET.1.NEW", "new");
    // Between the COMMITTED and END lines, each line holds the new file's name, a tab and the name
    // it is to take.
    in.box.write("data/COMMIT.JNL", "COMMITTED\nBUDGET.1.NEW\tBUDGET\nEND\n");
    auto r = in.sign_on("Secret{Enter}");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(in.box.read("data/BUDGET"), "new");
    // Both must be gone: a journal left behind would name a file that has already been renamed.
    EXPECT_FALSE(in.box.exists("data/BUDGET.1.NEW"));
    EXPECT_FALSE(in.box.exists("data/COMMIT.JNL"));
}
