// The data tool as a district uses it: a new installation from the demo, the check of a
// data directory, files moved through JSON and back, users added, and every refusal
// leaving the old file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "datafiles/users.h"
#include "tests/e2e/harness.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Callable that runs the suitedata program inside the given sandbox, with the arguments, and input
// on its standard input, and hands back exit status, output and error text. It holds the sandbox
// by reference, so the sandbox must outlive it; the fixture makes a temporary Tool for each call.
struct Tool {
    const e2e::Sandbox& sb;
    e2e::RunResult operator()(std::vector<std::string> args, const std::string& input = "") const {
        e2e::RunOptions o;
        o.args = std::move(args);
        return sb.run(e2e::program("suitedata"), input, o);
    }
};

// Parses output that holds one JSON object per line, as dump writes it. Empty lines are skipped; a
// line that is not JSON makes json::parse throw, which fails the running test.
std::vector<json> json_lines(const std::string& text) {
    std::vector<json> out;
    for (const std::string& line : e2e::split_lines(text))
        if (!line.empty()) out.push_back(json::parse(line));
    return out;
}

// The demo installation, built once for the tests that only read it.
class Demo : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so all Demo tests share one installation and
    // one pointer. A test added here must leave inst as it found it, or the result of the others
    // depends on the order they run in.
    static void SetUpTestSuite() {
        sb_ = new e2e::Sandbox;
        e2e::RunResult r = Tool{*sb_}({"demo", "inst"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    static void TearDownTestSuite() {
        delete sb_;
        sb_ = nullptr;
    }
    // Dumps a file of the shared installation and parses the lines. The status is tested with
    // EXPECT because ASSERT returns without a value and so cannot stand in a function that returns
    // one; after a failed dump the caller goes on with whatever was printed.
    static std::vector<json> dump(const std::string& file) {
        e2e::RunResult r = Tool{*sb_}({"dump", file});
        EXPECT_EQ(r.status, 0) << file << ": " << r.err;
        return json_lines(r.out);
    }
    static e2e::Sandbox* sb_;
};
e2e::Sandbox* Demo::sb_ = nullptr;

// Names relative to inst/data, used both for the existence test and for the round trip through
// JSON. A data file added to the demo gets neither until it is listed here. APR.PAY is left out on
// purpose: its absence is tested separately.
const std::vector<std::string> demo_data_files = {
    "SCHOOL.DAT", "FUNDS.E", "FUNDS.H", "JUL.PAY", "AUG.PAY", "SEP.PAY", "OCT.PAY", "NOV.PAY", "DEC.PAY",
    "JAN.PAY", "FEB.PAY", "MAR.PAY", "OUTSTAND.PAY", "CASH.PAY", "EMPLOYEE.DAT", "EMPLOYEE.ACT", "EMPLOYEE.DED",
    "DEDCONT.CAT", "DEDUCT.YTD", "BUDGET", "SORT.DAT", "PASSINFO.E", "PASSINFO.H"};

}  // namespace

// The whole output is compared, so a second problem in either directory fails the test as surely
// as the loss of the planted one. Exit status 1 means that problems were found; a directory
// without any gives 0.
TEST_F(Demo, CheckReportsOnlyThePlantedProblem) {
    e2e::RunResult r = Tool{*sb_}({"check", "inst/data", "inst/programs"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(e2e::split_lines(r.out),
              (std::vector<std::string>{
                  "inst/data: EMPLOYEE.DED record 144: no DEDUCT.YTD record for employee 22, pay account slot 1, category 6",
                  "1 problem found"}));
}

TEST_F(Demo, TheInstallationHasProgramStationAndDataDirectories) {
    // The configuration files are expected to hold absolute paths with symbolic links resolved, so
    // the root is made canonical before strings are built from it.
    const fs::path root = fs::canonical(sb_->file("inst"));
    for (const std::string& f : demo_data_files) EXPECT_TRUE(fs::exists(root / "data" / f)) << f;
    EXPECT_FALSE(fs::exists(root / "data" / "APR.PAY"));  // April's checks are not written yet
    // USERS.DAT and the folder that holds it: owner and group only.
    EXPECT_EQ(fs::status(root / "programs" / "USERS.DAT").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The directory is held only to giving others nothing; the bits of owner and group are left
    // open, unlike those of USERS.DAT, which must be exactly 0640.
    EXPECT_EQ(fs::status(root / "programs").permissions() & fs::perms::others_all, fs::perms::none);
    EXPECT_EQ(sb_->read("inst/station/CONFIG.DAT"), (root / "programs").string() + "/\r\nN\r\n");
    EXPECT_EQ(sb_->read("inst/station/PRINTER1.CFG"),
              "Reports to disk files (each report asks for a file name)\r\nDISK FILE\r\n\r\n\r\n\r\nY\r\n0\r\n0\r\n0\r\n");
    // The second line of a printer file names the device: DISK FILE in PRINTER1.CFG above, here a
    // file in the station directory given by its full path.
    EXPECT_EQ(e2e::split_lines(sb_->read("inst/station/PRINTER2.CFG"))[1], (root / "station").string() + "/PRINTER2.OUT");
    EXPECT_TRUE(fs::exists(root / "start-payroll"));
    // The schools of the district for the menus: corner tag, title suffix, code and name.
    EXPECT_EQ(sb_->read("inst/data/SCHOOLS.TXT"), "PAY\r\nFY 1990-91\r\nE,EAST ELEMENTARY SCHOOL\r\nH,LAKEVIEW HIGH SCHOOL\r\n");
}

// Reads the stored password back through the same datafiles functions the program is built around,
// so the test covers the scrambling as well as the record's plain fields.
TEST_F(Demo, TheDemoUserSignsOnWithThePasswordOfTheReadme) {
    std::vector<json> users = dump("inst/programs/USERS.DAT");
    ASSERT_EQ(users.size(), 2u);
    // The key is derived from the sign-on texts, so the password decodes only with the texts it
    // was stored under; the demo uses the default ones.
    datafiles::ScrambleKey key = datafiles::scramble_key(datafiles::default_signon_texts());
    datafiles::StoredPassword stored{};
    // The password is dumped as an array of twelve 2-byte integers, one for each character.
    // Decoding gives back all twelve characters, so a shorter password comes out padded with
    // blanks on the right.
    for (int i = 0; i < 12; ++i) stored[static_cast<std::size_t>(i)] = users[0]["password"][static_cast<std::size_t>(i)].get<std::int16_t>();
    EXPECT_EQ(datafiles::decode_password(stored, key), "Demo1991    ");
    EXPECT_EQ(users[0]["user_name"], "DEMO");
    EXPECT_EQ(users[0]["data_directory"], "data");
    EXPECT_EQ(users[0]["printer_number"], 1);
    EXPECT_EQ(users[0]["access_codes"], json::array({777, 777, 777, 777, 777}));
}

TEST_F(Demo, TheDistrictHasWhatItsReadmePromises) {
    std::vector<json> employees = dump("inst/data/EMPLOYEE.DAT");
    EXPECT_GE(employees.size(), 25u);
    std::set<std::string> classes, statuses;
    for (const json& e : employees) {
        classes.insert(e["employee_class"]);
        statuses.insert(e["employee_status"]);
        // Shape only: 11 characters with dashes at offsets 3 and 6, as in NNN-NN-NNNN. The size is
        // tested first so that the two index reads stay inside the text.
        std::string ssn = e["employee_ssn"];
        EXPECT_TRUE(ssn.size() == 11 && ssn[3] == '-' && ssn[6] == '-') << ssn;
    }
    // Comparing whole sets works both ways: a code that no employee has fails, and so does a code
    // outside the two expected.
    EXPECT_EQ(classes, (std::set<std::string>{"O", "P"}));
    EXPECT_EQ(statuses, (std::set<std::string>{"A", "I"}));

    std::set<int> types;
    for (const json& c : dump("inst/data/DEDCONT.CAT")) types.insert(c["category_type"].get<int>());
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5}));

    // Pay accounts over several funds and both schools.
    std::set<int> funds;
    std::set<std::string> schools;
    std::vector<json> accounts = dump("inst/data/EMPLOYEE.ACT");
    for (const json& a : accounts) {
        funds.insert(a["account_number"]["fund"].get<int>());
        schools.insert(a["account_school"]);
    }
    // These three funds must occur, but others may too; the schools on the next line must match
    // exactly.
    EXPECT_TRUE(funds.count(110) && funds.count(120) && funds.count(240));
    EXPECT_EQ(schools, (std::set<std::string>{"E", "H"}));

    // Exactly one charged account has no BUDGET record.
    std::set<std::string> budget, missing;
    // Builds the text that joins a charged account to its budget record, such as 240-0-3100-650/H.
    // The school is a separate argument because BUDGET keeps the four account parts at the top
    // level of the record, while the other files nest them in an account object with the school
    // beside it. Operating unit and project reporter take no part in the match.
    auto key = [](const json& a, const json& school) {
        return a["fund"].dump() + "-" + a["program"].dump() + "-" + a["function"].dump() + "-" + a["object"].dump() + "/" +
               school.get<std::string>();
    };
    // All budget keys must be collected before the two loops below look accounts up in them.
    for (const json& b : dump("inst/data/BUDGET")) budget.insert(key(b, b["budget_school"]));
    for (const json& a : accounts)
        if (!budget.count(key(a["account_number"], a["account_school"]))) missing.insert(key(a["account_number"], a["account_school"]));
    // The employer's side of a deduction is charged to an account as well, so these records are
    // searched too. As missing is a set, an account charged by many records still counts once.
    for (const json& d : dump("inst/data/EMPLOYEE.DED"))
        if (!budget.count(key(d["employer_account"], d["employer_school"]))) missing.insert(key(d["employer_account"], d["employer_school"]));
    EXPECT_EQ(missing, (std::set<std::string>{"240-0-3100-650/H"}));

    // Several posted months in DEDUCT.YTD.
    std::set<int> months;
    // A month counts as posted once any record has a nonzero employee amount in it. The array
    // starts at 0 for month 1, hence m + 1; the result must be months 1 to 3 and no later one.
    for (const json& y : dump("inst/data/DEDUCT.YTD"))
        for (int m = 0; m < 12; ++m)
            if (y["employee_by_month"][static_cast<std::size_t>(m)].get<double>() != 0) months.insert(m + 1);
    EXPECT_EQ(months, (std::set<int>{1, 2, 3}));

    // Check lines of every status, checks of several lines, payees of both kinds.
    std::set<std::string> status_seen, kinds;
    bool multi_line = false;
    for (const char* month : {"JUL.PAY", "SEP.PAY", "FEB.PAY", "MAR.PAY"}) {
        // Declared inside the month loop so that counting starts afresh with each file: the same
        // number in two months does not make a check of several lines.
        std::map<double, int> lines_of_check;
        for (const json& l : dump(std::string("inst/data/") + month)) {
            status_seen.insert(l["check_status"]);
            kinds.insert(l["payee_kind"]);
            // Number 0 marks lines without a written check, and the first condition keeps them
            // from being counted together as one check. For any other number the count is raised
            // before the comparison, so the second line of a check gives 2 > 1 and sets the flag.
            if (l["check_number"].get<double>() != 0 && ++lines_of_check[l["check_number"].get<double>()] > 1) multi_line = true;
        }
    }
    EXPECT_EQ(status_seen, (std::set<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(kinds, (std::set<std::string>{"S", "D"}));
    EXPECT_TRUE(multi_line);

    std::set<std::string> earlier_years;
    // Dates are MM-DD-YY, so the text from offset 6 is the year: 07-31-90 gives 90.
    for (const json& o : dump("inst/data/OUTSTAND.PAY")) earlier_years.insert(o["date_written"].get<std::string>().substr(6));
    EXPECT_TRUE(earlier_years.count("89") && earlier_years.count("90"));
    std::set<std::string> cash_types;
    for (const json& c : dump("inst/data/CASH.PAY")) cash_types.insert(c["transaction_type"]);
    EXPECT_EQ(cash_types, (std::set<std::string>{"I", "O"}));
}

// Sends each file through dump and then load and compares the bytes, which shows that the JSON
// form loses nothing. The results go to a directory of their own, so the shared installation stays
// as it was.
TEST_F(Demo, DumpThenLoadGivesBackEveryFileByteForByte) {
    std::vector<std::string> files;
    for (const std::string& f : demo_data_files) files.push_back("inst/data/" + f);
    files.push_back("inst/programs/USERS.DAT");
    sb_->mkdir("copies");
    for (const std::string& f : files) {
        e2e::RunResult d = Tool{*sb_}({"dump", f});
        ASSERT_EQ(d.status, 0) << f << d.err;
        // The copy keeps the original file name because load, given no --kind, tells the record
        // layout from the name.
        std::string copy = "copies/" + fs::path(f).filename().string();
        e2e::RunResult l = Tool{*sb_}({"load", copy}, d.out);
        ASSERT_EQ(l.status, 0) << f << l.err;
        EXPECT_EQ(sb_->read(copy), sb_->read(f)) << f;
        // The temporary file that load could leave beside its target must be gone after a success;
        // the refusal test below asks the same after a failure.
        EXPECT_FALSE(sb_->exists(copy + ".suitedata-tmp"));
    }
}

// ---------------------------------------------------------------- dump and load

namespace {

// The dump line of one complete BUDGET record. It is the expected output for the bytes laid out by
// hand in the next test, and a valid input for the load tests.
const std::string budget_line =
    R"({"fund": 110, "program": 11, "function": 2130, "object": 610, "budget_school": "E", )"
    R"("posted_expenditure": 1234.5, "budget_reserved": "00112233445566ff"})";

}  // namespace

TEST(DataTool, DumpShowsEachFieldByItsNameAndKind) {
    e2e::Sandbox sb;
    Tool tool{sb};
    // Bytes laid out by hand: fund 110, program 11, function 2130, object 610, school
    // "E", 1234.5 expended, eight reserved bytes.
    std::string rec("\x6e\x00\x0b\x00\x52\x08\x62\x02" "E" "\x00\x00\x00\x00\x00\x4a\x93\x40"
                    "\x00\x11\x22\x33\x44\x55\x66\xff", 25);
    // One full record of 25 bytes and the first 10 bytes of another. The leftover is not dropped
    // or taken as an error: it becomes a partial_record line in hex, which lets load restore a
    // file whose length is no multiple of the record size.
    sb.write("BUDGET", rec + rec.substr(0, 10));
    e2e::RunResult r = tool({"dump", "BUDGET"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(e2e::split_lines(r.out),
              (std::vector<std::string>{budget_line, R"({"partial_record": "6e000b00520862024500"})"}));
    // Written again without the leftover bytes, so the CSV output is just the heading and one row.
    // Texts and hex bytes are quoted there, numbers are not.
    sb.write("BUDGET", rec);
    r = tool({"dump", "BUDGET", "--csv"});
    EXPECT_EQ(e2e::split_lines(r.out),
              (std::vector<std::string>{"fund,program,function,object,budget_school,posted_expenditure,budget_reserved",
                                        R"(110,11,2130,610,"E",1234.5,"00112233445566ff")"}));
    // Rows of numbers are arrays, account numbers objects, texts keep their bytes.
    std::string act(152, '\0');
    // Bytes 4 to 16 hold the account number: four 2-byte integers, low byte first, then 2 and 3
    // characters of text. The literal is split before AB because A and B are hex digits and would
    // otherwise be read as part of the \x02 escape. The quote and backslash need escaping in JSON,
    // and byte E9 must come out as the two UTF-8 bytes C3 A9.
    act.replace(4, 13, std::string("\x6e\x00\x0b\x00\x52\x08\x62\x02" "AB\"\\\xe9", 13));
    // The school follows at 4 + 13 = 17.
    act[17] = 'H';
    // Low byte of the first of fifteen 2-byte deduction slots. They end at 18 + 30 = 48; monthly
    // pay and twelve posted months, 8 bytes each, take the remaining 104 of the 152 bytes.
    act[18] = 3;
    sb.write("EMPLOYEE.ACT", act);
    r = tool({"dump", "EMPLOYEE.ACT"});
    EXPECT_EQ(r.out,
              "{\"reserved_0\": \"00000000\", \"account_number\": {\"fund\": 110, \"program\": 11, \"function\": 2130, "
              "\"object\": 610, \"operating_unit\": \"AB\", \"project_reporter\": \"\\\"\\\\\xc3\xa9\"}, "
              "\"account_school\": \"H\", \"deduction_slots\": [3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "
              "\"monthly_pay\": 0, \"posted_pay\": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]}\n");
    // The same file under another name needs its kind.
    sb.write("ACCOUNTS.BAK", act);
    // Without a known name or a --kind the dump is refused with status 1. With the kind given, the
    // output must equal that of the file under its usual name.
    EXPECT_EQ(tool({"dump", "ACCOUNTS.BAK"}).status, 1);
    EXPECT_EQ(tool({"dump", "ACCOUNTS.BAK", "--kind", "pay_account"}).out, r.out);
}

// Each case feeds load one kind of bad input and expects status 1, a telling message and an
// untouched target. The numeric limits are tried one step outside: 32768 and -32769 for a 2-byte
// integer, and 50 hex digits, which is 25 bytes, for a partial record that may hold at most 24.
TEST(DataTool, LoadRefusesBadInputAndLeavesTheOldFileUntouched) {
    e2e::Sandbox sb;
    Tool tool{sb};
    const std::string old_bytes(25, 'x');
    // An empty kind means that no --kind is passed and the file name decides. The message is a
    // fragment to be found anywhere in the error text, so the wording around it may change.
    struct Case {
        std::string file, kind, input, message;
    } cases[] = {
        {"NOTES.TXT", "", budget_line, "belongs to no file kind"},
        {"BUDGET", "nothing", budget_line, "unknown kind \"nothing\""},
        {"BUDGET", "", "{\"fund\": 110,", "malformed JSON"},
        {"BUDGET", "", "[1, 2]", "a JSON object expected"},
        {"BUDGET", "", budget_line + "\n{\"fund\": 1, \"fund\": 2}", "line 2: field \"fund\" given twice"},
        {"BUDGET", "", "{\"funds\": 110}", "field \"funds\": no such field"},
        {"BUDGET", "", "{\"budget_school\": \"EH\"}", "text of 2 characters does not fit its 1"},
        {"BUDGET", "", "{\"budget_school\": \"\\u0100\"}", "above U+00FF"},
        {"BUDGET", "", "{\"fund\": 32768}", "does not fit a 2-byte integer"},
        {"BUDGET", "", "{\"fund\": -32769}", "does not fit a 2-byte integer"},
        {"BUDGET", "", "{\"fund\": 1.5}", "a whole number expected"},
        {"BUDGET", "", "{\"fund\": \"110\"}", "a whole number expected"},
        {"BUDGET", "", "{\"posted_expenditure\": \"12\"}", "hex digits"},
        {"BUDGET", "", "{\"budget_reserved\": \"0011\"}", "8 bytes in hex"},
        {"BUDGET", "", "{\"budget_reserved\": \"00112233445566zz\"}", "not a hex digit"},
        {"BUDGET", "", "{\"budget_school\": 5}", "a text (string) expected"},
        {"DEDCONT.CAT", "", "{\"employee_rate\": 1e39}", "does not fit a 4-byte real"},
        {"EMPLOYEE.DAT", "", "{\"pay_account_slots\": [1, 2]}", "an array of 10 values expected"},
        {"EMPLOYEE.ACT", "", "{\"account_number\": {\"operating_unit\": \"ABC\"}}", "does not fit its 2"},
        {"EMPLOYEE.ACT", "", "{\"account_number\": {\"fnd\": 1}}", "no such part of an account number"},
        {"BUDGET", "", "{\"partial_record\": \"00\"}\n" + budget_line, "line 2: an incomplete record can only be the last"},
        {"BUDGET", "", "{\"partial_record\": \"" + std::string(50, '0') + "\"}", "a partial record holds 1 to 24 bytes"},
    };
    for (const Case& c : cases) {
        // Written anew for every case, so a case that did damage the file cannot spoil the
        // comparison of the next one.
        sb.write(c.file, old_bytes);
        std::vector<std::string> args{"load", c.file};
        if (!c.kind.empty()) args.insert(args.end(), {"--kind", c.kind});
        e2e::RunResult r = tool(args, c.input);
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.input << "\n" << r.err;
        EXPECT_EQ(sb.read(c.file), old_bytes) << c.input;
        EXPECT_FALSE(sb.exists(c.file + ".suitedata-tmp")) << c.input;
    }
    // A good load replaces the file; fields not given are blank texts and zeros.
    e2e::RunResult r = tool({"load", "BUDGET"}, "\n{\"fund\": 7}\r\n\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Fund 7 in two bytes, low byte first, three zero integers and a blank for the school make 9
    // bytes; the 8-byte real and the 8 reserved bytes make the other 16. The empty lines and the
    // carriage return in the input add no record.
    EXPECT_EQ(sb.read("BUDGET"), std::string("\x07\x00\x00\x00\x00\x00\x00\x00 ", 9) + std::string(16, '\0'));
    // Into a directory that does not exist: refused, nothing written.
    EXPECT_EQ(tool({"load", "nodir/BUDGET"}, budget_line).status, 1);
}

TEST(DataTool, RealsThatAreNotNumbersKeepTheirBytes) {
    e2e::Sandbox sb;
    Tool tool{sb};
    // The first three reals of the record get values that a plain number conversion could change;
    // the rest stay zero.
    std::string ytd(198, '\0');
    ytd.replace(0, 8, std::string("\x01\x00\x00\x00\x00\x00\xf8\x7f", 8));  // a NaN with a payload
    ytd.replace(8, 8, std::string("\x00\x00\x00\x00\x00\x00\x00\x80", 8));  // minus zero
    ytd.replace(16, 8, std::string("\x9a\x99\x99\x99\x99\x99\xb9\x3f", 8));  // 0.1
    sb.write("DEDUCT.YTD", ytd);
    e2e::RunResult d = tool({"dump", "DEDUCT.YTD"});
    // The NaN is shown as a text of its 8 bytes in hex, since JSON has no number for it and its
    // payload would be lost. Minus zero keeps its sign as -0.0, while an ordinary zero is printed
    // as 0.
    EXPECT_NE(d.out.find("[\"010000000000f87f\", -0.0, 0.1, 0,"), std::string::npos) << d.out;
    // Emptied first, so that the bytes compared below can only have come from the load.
    sb.write("DEDUCT.YTD", "");
    EXPECT_EQ(tool({"load", "DEDUCT.YTD"}, d.out).status, 0);
    EXPECT_EQ(sb.read("DEDUCT.YTD"), ytd);
}

// ---------------------------------------------------------------- check

TEST(DataTool, CheckFindsEachKindOfProblemAndChangesNothing) {
    e2e::Sandbox sb;
    Tool tool{sb};
    sb.mkdir("d");
    // Builds a file in d from JSON lines, with the file name choosing the layout. The ASSERT
    // leaves just this lambda: the test itself runs on after a failed load, and the later
    // comparisons then fail too.
    auto load = [&](const std::string& file, const std::string& lines) {
        e2e::RunResult r = tool({"load", "d/" + file}, lines);
        ASSERT_EQ(r.status, 0) << file << r.err;
    };
    // Employee 1: slot 1 account 1 (deductions 1 and 2), slot 3 account 9 (past the end).
    // Employee 2: slot 2 account 2 (deduction slot 1 past the end, slot 4 deduction 3 of
    // a category missing, slot 5 deduction 4 without its year-to-date record).
    load("EMPLOYEE.DAT", R"({"pay_account_slots": [1, 0, 9, 0, 0, 0, 0, 0, 0, 0]}
{"pay_account_slots": [0, 2, 0, 0, 0, 0, 0, 0, 0, 0]})");
    // Slots hold record numbers counted from 1, and 0 is an empty slot. With two accounts and four
    // deductions in the files, 9 and 7 point past the end.
    load("EMPLOYEE.ACT", R"({"deduction_slots": [1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]}
{"deduction_slots": [7, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]})");
    // A category number is the record number in DEDCONT.CAT, which gets two records, so category 3
    // of the third record does not exist. That record is reported for its category alone, not for
    // its missing year-to-date record as well.
    load("EMPLOYEE.DED", R"({"deduction_category": 1}
{"deduction_category": 2}
{"deduction_category": 3}
{"deduction_category": 2})");
    load("DEDCONT.CAT", R"({"category_name": "FEDERAL INCOME TAX", "category_type": 1}
{"category_name": "FICA", "category_type": 3})");
    // The key is employee, slot and category, and records must stand in rising key order. Record 3
    // repeats the key of record 2, and record 5, for employee 2, comes after employee 3. No record
    // has employee 2, slot 2, category 2, which is what deduction 4 lacks.
    load("DEDUCT.YTD", R"({"ytd_employee": 1, "ytd_slot": 1, "ytd_category": 1}
{"ytd_employee": 1, "ytd_slot": 1, "ytd_category": 2}
{"ytd_employee": 1, "ytd_slot": 1, "ytd_category": 2}
{"ytd_employee": 3, "ytd_slot": 1, "ytd_category": 1}
{"ytd_employee": 2, "ytd_slot": 9, "ytd_category": 9})");
    // Statuses 1 to 4 occur in the demo; 5 is unknown, and the empty text is stored as a blank and
    // reported as one.
    load("OCT.PAY", R"({"check_status": "2"}
{"check_status": "5"}
{"check_status": ""})");
    load("OUTSTAND.PAY", R"({"check_status": "3"}
{"check_status": "X"})");
    // Access codes are written in decimal but read digit by digit, each 0 to 7: 777, 0 and 700
    // pass, 780 fails on its 8 and 9 on its only digit. No password is given, which accounts for
    // the last of the twelve problems.
    load("USERS.DAT", R"({"user_name": "A", "access_codes": [777, 780, 0, 9, 700]})");
    sb.write("d/CASH.PAY", std::string(80, ' '));  // not checked: no links, no status

    // Snapshot of all files before the check, for the comparison of bytes and number of files
    // afterwards.
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(sb.file("d"))) before[e.path().filename()] = sb.read("d/" + e.path().filename().string());

    e2e::RunResult r = tool({"check", "d"});
    EXPECT_EQ(r.status, 1);
    // The order is part of what is tested: files in a fixed sequence from employees to users, and
    // records in file order within each.
    EXPECT_EQ(e2e::split_lines(r.out),
              (std::vector<std::string>{
                  "d: EMPLOYEE.DAT record 1: pay account slot 3 holds 9, past the end of EMPLOYEE.ACT (2 records)",
                  "d: EMPLOYEE.ACT record 2: deduction slot 1 holds 7, past the end of EMPLOYEE.DED (4 records)",
                  "d: EMPLOYEE.DED record 3: deduction category 3 is not in DEDCONT.CAT (2 categories)",
                  "d: EMPLOYEE.DED record 4: no DEDUCT.YTD record for employee 2, pay account slot 2, category 2",
                  "d: DEDUCT.YTD record 3: duplicate key \"  1 1 2\" (as record 2)",
                  "d: DEDUCT.YTD record 5: key \"  2 9 9\" out of order (after \"  3 1 1\" of record 4)",
                  "d: OCT.PAY record 2: unknown check status \"5\"",
                  "d: OCT.PAY record 3: unknown check status \" \"",
                  "d: OUTSTAND.PAY record 2: unknown check status \"X\"",
                  "d: USERS.DAT record 1: access code 2 is 780 (each digit must be 0 to 7)",
                  "d: USERS.DAT record 1: access code 4 is 9 (each digit must be 0 to 7)",
                  "d: USERS.DAT record 1: the stored password does not decode with the sign-on texts",
                  "12 problems found",
              }));
    for (const auto& [name, bytes] : before) EXPECT_EQ(sb.read("d/" + name), bytes) << name;
    // The loop above would not notice a file that the check had added; the count does.
    EXPECT_EQ(std::distance(fs::directory_iterator(sb.file("d")), {}), static_cast<long>(before.size()));

    sb.mkdir("empty");
    r = tool({"check", "empty"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "no problems found\n");
    EXPECT_TRUE(fs::is_empty(sb.file("empty")));  // looking creates no file
    // A directory that is missing is an error, whereas an empty one just has no problems.
    EXPECT_EQ(tool({"check", "nothere"}).status, 1);
}

// ---------------------------------------------------------------- adduser

TEST(DataTool, AddUserAppendsARecordTheSignOnCanRead) {
    // The password goes in on standard input, never as an argument, and the tests below make sure
    // that neither output nor error text repeats it.
    e2e::Sandbox sb;
    Tool tool{sb};
    sb.mkdir("prog");
    e2e::RunResult r = tool({"adduser", "prog", "--name", "SMITH", "--data-dir", "/srv/pay/data/", "--access",
                             "750,700,0,7,1", "--printer", "12", "--colors", "31,1,30,112,47,79"},
                            "Secret 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("Secret"), std::string::npos);
    EXPECT_EQ(r.err.find("Secret"), std::string::npos);
    EXPECT_EQ(fs::status(sb.file("prog/USERS.DAT")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::vector<json> users = json_lines(tool({"dump", "prog/USERS.DAT"}).out);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]["user_name"], "SMITH");
    EXPECT_EQ(users[0]["data_directory"], "/srv/pay/data/");
    EXPECT_EQ(users[0]["access_codes"], json::array({750, 700, 0, 7, 1}));
    EXPECT_EQ(users[0]["printer_number"], 12);
    // The six colors are given in record order: the fourth, 112, is the input color and the sixth,
    // 79, the warning color.
    EXPECT_EQ(users[0]["color_input"], 112);
    EXPECT_EQ(users[0]["color_warning"], 79);
    datafiles::ScrambleKey key = datafiles::scramble_key(datafiles::default_signon_texts());
    datafiles::StoredPassword stored{};
    for (std::size_t i = 0; i < 12; ++i) stored[i] = users[0]["password"][i].get<std::int16_t>();
    EXPECT_EQ(datafiles::decode_password(stored, key), "Secret 1    ");

    const std::string good_dir = "/srv/pay/data/";
    // One refusal for each row: the values not under test are acceptable, so the message can come
    // only from the one that is. Passwords must differ between users after padding with blanks,
    // which is why trailing blanks do not make a new one.
    struct Case {
        std::string password, data_dir, access, message;
    } cases[] = {
        {"thirteen char", good_dir, "0,0,0,0,0", "at most 12 characters"},
        {"Secret 1", good_dir, "0,0,0,0,0", "another user (record 1) has this password"},
        {"Secret 1   ", good_dir, "0,0,0,0,0", "another user (record 1) has this password"},  // blanks pad it
        {"", good_dir, "0,0,0,0,0", "a password is needed"},
        {"   ", good_dir, "0,0,0,0,0", "blanks only"},
        {"tab\there", good_dir, "0,0,0,0,0", "characters the sign-on accepts"},
        {"other", std::string(46, 'd'), "0,0,0,0,0", "at most 45 characters"},
        {"other", "/srv/my data", "0,0,0,0,0", "no blanks"},
        {"other", good_dir, "0,0,0,0,780", "access code 780"},
        {"other", good_dir, "0,0,0,0,1000", "access code 1000"},
    };
    // Taken after the first user was added, so the comparison shows that a refusal neither appends
    // a record nor alters the existing one.
    const std::string users_before = sb.read("prog/USERS.DAT");
    for (const Case& c : cases) {
        r = tool({"adduser", "prog", "--name", "OTHER", "--data-dir", c.data_dir, "--access", c.access}, c.password + "\n");
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << "\n" << r.err;
        EXPECT_EQ(sb.read("prog/USERS.DAT"), users_before) << c.message;
    }
    // Three colors in place of six is a malformed command line and gives status 2; the name that
    // is too long on the next line is a refused value and gives 1.
    EXPECT_EQ(tool({"adduser", "prog", "--name", "OTHER", "--data-dir", "d", "--colors", "1,2,3"}, "x\n").status, 2);
    EXPECT_EQ(tool({"adduser", "prog", "--name", "A-NAME-TOO-LONG", "--data-dir", "d"}, "x\n").status, 1);

    // A 45-character directory and a 12-character password fit exactly.
    r = tool({"adduser", "prog", "--name", "JONES", "--data-dir", std::string(45, 'd')}, "twelve chars\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Two records, the first user and this one: none of the refused attempts left a record behind.
    EXPECT_EQ(json_lines(tool({"dump", "prog/USERS.DAT"}).out).size(), 2u);
    EXPECT_EQ(tool({"check", "prog"}).status, 0);
}

TEST(DataTool, AddUserReadsTheInstallationsSignOnTexts) {
    e2e::Sandbox sb;
    Tool tool{sb};
    sb.mkdir("prog");
    std::string texts;
    datafiles::SignonTexts own;
    // Twelve texts of odd lengths from 1 to 23, each of its own letter from a to l, so they differ
    // from one another in both length and content. The file gets them with CR LF, the key below
    // without, so line ends must not enter the key.
    for (int i = 0; i < 12; ++i) {
        own[static_cast<std::size_t>(i)] = std::string(static_cast<std::size_t>(2 * i + 1), static_cast<char>('a' + i));
        texts += own[static_cast<std::size_t>(i)] + "\r\n";
    }
    sb.write("prog/SIGNON.TXT", texts);
    ASSERT_EQ(tool({"adduser", "prog", "--name", "X", "--data-dir", "d"}, "pw\n").status, 0);
    std::vector<json> users = json_lines(tool({"dump", "prog/USERS.DAT"}).out);
    datafiles::StoredPassword stored{};
    for (std::size_t i = 0; i < 12; ++i) stored[i] = users[0]["password"][i].get<std::int16_t>();
    // Decodes with a key made from the same texts, which shows that adduser took them from the
    // SIGNON.TXT of the program directory.
    EXPECT_EQ(datafiles::decode_password(stored, datafiles::scramble_key(own)), "pw          ");
    // The check has to read the same file: with texts other than those used for storing, it could
    // report the password as one that does not decode.
    EXPECT_EQ(tool({"check", "prog"}).status, 0);
    // An incomplete text file makes adduser fail. Falling back to the default texts would store a
    // password under a different key from the one the installation's own texts give.
    sb.write("prog/SIGNON.TXT", "too short\r\n");
    e2e::RunResult r = tool({"adduser", "prog", "--name", "Y", "--data-dir", "d"}, "other\n");
    EXPECT_EQ(r.status, 1);
}

TEST(DataTool, UsageAndHelp) {
    e2e::Sandbox sb;
    Tool tool{sb};
    e2e::RunResult r = tool({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"dump FILE", "load FILE", "check DIR", "adduser PROGRAM-DIR", "demo DIR", "--csv", "--kind"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    // Status 2 stands for a command line that cannot be understood: no command, an unknown one, a
    // missing file name or an unknown option. A well-formed command that cannot be carried out
    // gives 1.
    EXPECT_EQ(tool({}).status, 2);
    EXPECT_EQ(tool({"frobnicate"}).status, 2);
    EXPECT_EQ(tool({"dump"}).status, 2);
    EXPECT_EQ(tool({"dump", "BUDGET", "--bogus"}).status, 2);
    EXPECT_EQ(tool({"dump", "BUDGET"}).status, 1);  // no such file
    // The demo goes into a fresh folder only.
    sb.write("full/x", "x");
    // The folder already holds a file, so demo refuses it.
    EXPECT_EQ(tool({"demo", "full"}).status, 1);
}
