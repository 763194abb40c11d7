// TAX-SUM run headless against a small district, its reports written to disk files and
// compared line by line with what the reports must print.
//
// The district (district.cpp); every month amount is its base plus the month number,
// so September (month 9) adds 9 to each base:
//   record name          class  accounts (slot: school, pay base: deductions emp/er)
//   1 MILLER, ANN          P    1: E 3000: federal 300, state 100, FICA 186/186, TRS 225/285
//   2 ADAMS, BOB           O    1: H 2000: federal 200, state 60, FICA 124/124, PERS 100/200,
//                                          TRS 150/190
//   3 CLARK, CAROL         P    1: E 1000: federal 100, FICA 62/62, TRS 75/95
//                               3: H  500: FICA 31/31, city tax 10
//   4 BAKER, DAN           X    1: E 1500: FICA 93/93, annuity 50
//   5 EVANS, EVE           P    1: M  800: FICA 49.6/49.6
//   6 ADAMS, BOB           P    1: E  400: annuity 40
//   7 FOSTER, FAY          O    1: H 1200: credit union 25, FICA 74.4/74.4
// Categories: 1 FEDERAL TAX (type 1), 2 STATE TAX (2), 3 FICA (3, 6.2 %), 4 ANNUITY 403B
// (0, withheld before federal tax and FICA: wage exclusions 5), 5 CREDIT UNION (0),
// 6 TRS (4, 7.5 % / 9.5 %, exclusions blank), 7 CITY TAX (2), 8 PUBLIC EMPLOYEES RET
// (5, 5 % / 10 %, the last record).
// Name order: the second ADAMS (record 6) is read after MILLER, a greater name, so the
// insertion pass puts it in front of record 2: 6, 2, 4, 3, 5, 7, 1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "tests/e2e/harness.h"
#include "tests/e2e/taxreports/district.h"

using namespace e2e;

namespace {

// A form feed does not end a line here: it stands at the start of the line that opens the next
// page, as in FF + district. After the last page it forms a last line of its own.
const std::string FF = "\f";
// Must stay equal to the default district_name of taxfix::District, filled up with blanks. The
// title position used in the long school name test (30 + 3 + 21 = 54) depends on this width.
const std::string district = "LAKE COUNTY SCHOOLS           ";  // 30 characters
// n must not be negative: the cast would turn it into a huge size, and the string constructor
// would throw.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// Needs s to be at most n characters long, because the difference goes straight to blanks(). A
// longer s is not cut; it makes the count negative.
std::string pad(const std::string& s, int n) { return s + blanks(n - static_cast<int>(s.size())); }

// Kept apart from the page number because the totals-only reports (federal and state) print this
// heading without one, while the employee lists append 11 blanks and "PAGE 1 ".
const std::string september = "MONTHLY REPORT FOR SEPTEMBER        PRINT DATE: 04-02-1991";
const std::string september_page_1 = september + blanks(11) + "PAGE 1 ";
const std::string monthly_columns = "EMPLOYEE NAME             SSN            WAGES    EMPLOYEE  EMPLOYER  ";
const std::string monthly_dashes = "------------------------- ----------- ---------- ---------- ----------";
// The 38 blanks span the name and number columns with their separators: 25 + 1 + 11 + 1. Unlike
// monthly_dashes this line ends in a blank, which matters because the comparison is exact.
const std::string monthly_total_dashes = blanks(38) + "---------- ---------- ---------- ";

void expect_lines(const std::string& text, const std::vector<std::string>& expected) {
    auto got = split_lines(text);
    for (std::size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
        std::string g = i < got.size() ? got[i] : "<missing>";
        std::string e = i < expected.size() ? expected[i] : "<none>";
        EXPECT_EQ(g, e) << "line " << i + 1;
    }
}

// One complete run: the constructor does all the work, and the tests then only look at the result
// and at the files left in box. The sandbox lives as long as this object, so reports must be read
// before it goes out of scope.
struct TaxSumRun {
    Sandbox box;
    RunResult result;
    // The context is built from the sandbox, which does not exist before this object does. A test
    // that needs another school count or school name therefore creates its own Sandbox and calls
    // run() itself instead of using this type.
    explicit TaxSumRun(const std::string& keys, const taxfix::District& d = taxfix::standard_district(),
                 const std::string& context = {}) {
        // The record files have to be in the sandbox before the program starts, since the program
        // reads the district from them.
        d.write(box);
        RunOptions o;
        o.context_json = context.empty() ? taxfix::context(box) : context;
        // The colour checks with attr_at are all made on runs started here. The tests that start
        // the program themselves leave this option alone and look at text only.
        o.attrs = true;
        result = box.run(program("TAX-SUM"), keys, o);
    }
    // The default is the name the program offers: the keys "P{Enter}" accept it, while
    // "P{Ctrl-D}HIGH.TXT{Enter}" drop it and type another. A test that prints several reports
    // gives the later ones their own names, so that REPORT.TXT still holds the first.
    std::string file(const std::string& name = "REPORT.TXT") const { return box.read(name); }
    // The last frame that shows `text` somewhere on the screen.
    const Frame* frame_with(const std::string& text) const {
        // No early exit: a later match replaces an earlier one. Tests rely on this to see a
        // question after its last answer was typed, such as "[5" after 0 and 3 were refused. The
        // pointer leads into result.frames and is valid as long as the run is; it is null if
        // nothing matches, so callers ASSERT before using it.
        const Frame* found = nullptr;
        for (const Frame& f : result.frames)
            for (const std::string& l : f.lines)
                if (l.find(text) != std::string::npos) found = &f;
        return found;
    }
    // For prompts that come up once per employee: it tells that the text was shown at some time,
    // where frame_with picks out the last screen.
    bool any_frame_has(const std::string& text) const { return frame_with(text) != nullptr; }
    // Both halves are needed: the status shows that the run ended normally, the exec event that it
    // ended by passing control on and not by simply stopping. The FILINGS of the fixture ends at
    // once, so nothing after it disturbs the status.
    void expect_handed_to_filings() const {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.find("exec FILINGS"), nullptr);
    }
};

}  // namespace

// --- start-up and menus ---------------------------------------------------------------

TEST(TaxSumMenus, MainMenuListsTheTypesAndEscHandsOverToFilings) {
    // "x" is no menu choice, so it must beep and leave the menu waiting; the Esc after it then
    // quits just as Z does in the other tests.
    TaxSumRun run("x{Esc}");
    // Frame 0 is the menu before any key was taken. at() throws if the run produced no frame,
    // which fails the test instead of reading past the end.
    const Frame& menu = run.result.frames.at(0);
    EXPECT_EQ(menu.row_text(2), blanks(19) + " FEDERAL AND STATE PAYROLL REPORTS");
    const std::vector<std::string> items = {" 1 - Federal Taxes", " 2 - State Taxes", " 3 - FICA", " 4 - TRS",
                                            " 5 - PUBLIC EMPLOYEES RET", " 6 - Workman's Comp", " 7 - Unemployment",
                                            " 0 - OTHER"};
    // The eight items fill rows 4 to 11. Item 5 carries the name of the fixture's type 5 category;
    // a district without one shows "PERS" there, as a later test checks.
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(menu.row_text(4 + static_cast<int>(i)), blanks(27) + items[i]);
    EXPECT_EQ(menu.row_text(13), blanks(27) + " Z - Quit payroll reports");
    EXPECT_EQ(menu.row_text(15), blanks(23) + " Press the number of your choice...");
    EXPECT_NE(std::find(run.result.events.begin(), run.result.events.end(), "=== beep"), run.result.events.end());
    run.expect_handed_to_filings();
}

TEST(TaxSumMenus, AKeyScriptUsedUpWithTheFilesOpenEndsWithStatusThree) {
    // At the main menu and at the workman's compensation screen, after the six files
    // were opened: the headless end of a script is status 3, never a crash on the way out.
    for (const std::string keys : {"", "6"}) {
        TaxSumRun run(keys);
        // Status and message are checked together, so that a run failing with the same status for
        // another reason does not pass.
        EXPECT_EQ(run.result.status, 3) << "keys '" << keys << "': " << run.result.err;
        EXPECT_NE(run.result.err.find("key script exhausted"), std::string::npos) << run.result.err;
    }
}

TEST(TaxSumMenus, ATypeWithoutCategoriesIsRefusedAndTypeFiveKeepsItsName) {
    taxfix::District d = taxfix::standard_district();
    // Leaves one category, of type 0, so that types 4 and 5 have none. The employees must be
    // replaced as well: the standard ones have deductions that point to category numbers up to 8,
    // and here only number 1 exists.
    d.categories = {{"UNITED WAY", 0, "0"}};
    d.employees = {{"ONE, ANN", "111-11-1111", "P", {{1, "E", 100, {{1, 5, 0}}}}}};
    // 4 asks for the type without a category, {Enter} answers the RETURN wait of the refusal, and
    // Z quits from the menu, which shows that the program went back to it.
    TaxSumRun run("4{Enter}Z", d);
    const Frame* f = run.frame_with("There is no deduction category");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(8), blanks(27) + " 5 - PERS");
    EXPECT_EQ(f->row_text(15), blanks(23) + " Press the number of your choice...4");
    EXPECT_EQ(f->row_text(17), blanks(19) + "NUM  CATEGORY");
    EXPECT_EQ(f->row_text(19), " ERROR!!!   There is no deduction category of that type.");
    EXPECT_EQ(f->row_text(20), blanks(11) + " Press RETURN to continue...");
    // Back at the main menu after RETURN; Z quits.
    EXPECT_EQ(run.result.frames.back().why, "exec FILINGS");
    run.expect_handed_to_filings();
}

TEST(TaxSumMenus, OtherDeductionsWithoutAnyCategoryOfTypeZeroAreRefusedLikeTheOtherTypes) {
    // With no type-0 category no number could be accepted: the refusal instead of a
    // question that never lets go.
    taxfix::District d = taxfix::standard_district();
    // The reverse of the test above: the one category is of type 1, so the list of other
    // deductions would be empty. The refusal then stands on rows 3 and 4 of that screen and not on
    // rows 19 and 20 below the menu.
    d.categories = {{"FEDERAL TAX", 1, "0"}};
    d.employees = {{"ONE, ANN", "111-11-1111", "P", {{1, "E", 100, {{1, 5, 0}}}}}};
    TaxSumRun run("0{Enter}Z", d);
    const Frame* f = run.frame_with("There is no deduction category");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(3), " ERROR!!!   There is no deduction category of that type.");
    EXPECT_EQ(f->row_text(4), blanks(11) + " Press RETURN to continue...");
    run.expect_handed_to_filings();
}

// --- deduction reports ----------------------------------------------------------------

TEST(TaxSumDeductions, FicaSeparatedBySchoolCountsEachSchoolsAccounts) {
    // The keys in order: 3 takes FICA, S separates the schools, M with 9 picks a monthly report
    // for September, P with Enter prints to the offered file, and Z leaves the menu.
    TaxSumRun run("3SM9{Enter}P{Enter}Z");
    // Example of a line: BAKER's pay is 1,500 + 9 and the annuity of 50 + 9 comes off it, which
    // leaves 1,450.00; FICA is 93 + 9 = 102.00. The second ADAMS has no FICA, so the pay of 409 is
    // not counted, yet the annuity of 49 still is: -49.00. CLARK appears in both sections, each
    // with the pay of that school's account.
    expect_lines(run.file(), {
        "<INIT>" + district + "   ELEMENTARY SCHOOL    FICA                ",
        "",
        september_page_1,
        "",
        monthly_columns,
        monthly_dashes,
        // The annuity is withheld before FICA: the second ADAMS has nothing but it.
        "ADAMS, BOB                666-66-6666     -49.00       0.00       0.00",
        "BAKER, DAN                444-44-4444   1,450.00     102.00     102.00",
        "CLARK, CAROL              333-33-3333   1,009.00      71.00      71.00",
        "MILLER, ANN               111-11-1111   3,009.00     195.00     195.00",
        monthly_total_dashes,
        "  TOTALS                                5,419.00     368.00     368.00",
        "    COMBINED EMPLOYEE AND EMPLOYER                         736.00",
        FF + district + "   HIGH SCHOOL          FICA                ",
        "",
        september_page_1,
        "",
        monthly_columns,
        monthly_dashes,
        "ADAMS, BOB                222-22-2222   2,009.00     133.00     133.00",
        "CLARK, CAROL              333-33-3333     509.00      40.00      40.00",
        "FOSTER, FAY               777-77-7777   1,209.00      83.40      83.40",
        monthly_total_dashes,
        "  TOTALS                                3,727.00     256.40     256.40",
        "    COMBINED EMPLOYEE AND EMPLOYER                         512.80",
        // EVANS is paid from school "M", which is in neither section.
        FF + blanks(36) + " ----------",
        "    GRAND TOTALS          WAGES        9,146.00",
        "                          EMPLOYEE       624.40",
        "                          EMPLOYER       624.40",
        "                          COMBINED     1,248.80",
        FF,
    });
    run.expect_handed_to_filings();
}

TEST(TaxSumDeductions, FederalTotalsOnlyStandOnOnePageThreeLinesApart) {
    // Federal tax has no question about schools: M follows the 1 directly, and the report is
    // divided by school anyway.
    TaxSumRun run("1M9{Enter}P{Enter}Z");
    const std::string totals_columns = blanks(38) + "   WAGES    EMPLOYEE  EMPLOYER  ";
    // Pay counts per account, not per employee: CLARK's high school account has no federal tax, so
    // its 509 is missing and the second section is ADAMS alone, 2,009.00 and 209.00. The grand
    // totals add the sections: 3,910 + 2,009 = 5,919 and 418 + 209 = 627. One form feed closes the
    // whole page; none stands between the schools.
    expect_lines(run.file(), {
        "<INIT>" + district + "   ELEMENTARY SCHOOL    FEDERAL TAX         ",
        "",
        september,
        "",
        totals_columns,
        monthly_total_dashes,
        // Wages 1,009 + 3,009, less the annuities of the two employees without federal
        // tax (49 and 59), who are counted with negative wages.
        "  TOTALS                                3,910.00     418.00       0.00",
        "    COMBINED EMPLOYEE AND EMPLOYER                         418.00",
        "",
        "",
        "",
        district + "   HIGH SCHOOL          FEDERAL TAX         ",
        "",
        september,
        "",
        totals_columns,
        monthly_total_dashes,
        "  TOTALS                                2,009.00     209.00       0.00",
        "    COMBINED EMPLOYEE AND EMPLOYER                         209.00",
        "",
        "",
        "",
        blanks(36) + " ----------",
        "    GRAND TOTALS          WAGES        5,919.00",
        "                          EMPLOYEE       627.00",
        "                          EMPLOYER         0.00",
        "                          COMBINED       627.00",
        FF,
    });
}

TEST(TaxSumDeductions, StateWagesKeepTheFederalAndFicaExclusionsAndCategoriesCanBeChosen) {
    // First both state categories ("Y"), then only CITY TAX: 5 is not listed and is
    // refused, 7 is taken.
    TaxSumRun run("2YM9{Enter}P{Enter}2N5{Enter}7{Enter}M9{Enter}P{Ctrl-D}CITY.TXT{Enter}Z");
    // The totals-only reports leave out the name and number headings but keep the amounts in the
    // columns of the employee lists, hence the 38 blanks.
    const std::string totals_columns = blanks(38) + "   WAGES    EMPLOYEE  EMPLOYER  ";
    // With both categories chosen the title is the name of the first. The high school wages are
    // ADAMS with STATE TAX and CLARK with CITY TAX: 2,009 + 509 = 2,518.00, and the tax is 69 + 19
    // = 88.00.
    expect_lines(run.file(), {
        "<INIT>" + district + "   ELEMENTARY SCHOOL    STATE TAX           ",
        "",
        september,
        "",
        totals_columns,
        monthly_total_dashes,
        // The annuity (exclusions 5) is not withheld before state tax: no negative wages.
        "  TOTALS                                3,009.00     109.00       0.00",
        "    COMBINED EMPLOYEE AND EMPLOYER                         109.00",
        "",
        "",
        "",
        district + "   HIGH SCHOOL          STATE TAX           ",
        "",
        september,
        "",
        totals_columns,
        monthly_total_dashes,
        "  TOTALS                                2,518.00      88.00       0.00",
        "    COMBINED EMPLOYEE AND EMPLOYER                          88.00",
        "",
        "",
        "",
        blanks(36) + " ----------",
        "    GRAND TOTALS          WAGES        5,527.00",
        "                          EMPLOYEE       197.00",
        "                          EMPLOYER         0.00",
        "                          COMBINED       197.00",
        FF,
    });
    // This is the last frame with the message, taken after the 7 was typed, so it shows the
    // refusal of 5 and the new answer on the same line. The line is found by the cursor row.
    const Frame* refused = run.frame_with("INVALID NUMBER!");
    ASSERT_NE(refused, nullptr);
    // The field's "[" stands on the question's last blank.
    EXPECT_EQ(refused->text_at(refused->row, 1, 68),
              "     INVALID NUMBER!  Enter the deduction category number to use  [7");
    auto city = split_lines(run.file("CITY.TXT"));
    // Guards the indexes below. A school's section takes 11 lines, so its totals stand at 6 and
    // 17, and the grand total wages at 23. No elementary account has CITY TAX, which still gives a
    // section, with zeros.
    ASSERT_GE(city.size(), 27u);
    EXPECT_EQ(city[0], "<INIT>" + district + "   ELEMENTARY SCHOOL    CITY TAX            ");
    EXPECT_EQ(city[6], "  TOTALS                                    0.00       0.00       0.00");
    EXPECT_EQ(city[17], "  TOTALS                                  509.00      19.00       0.00");
    EXPECT_EQ(city[23], "    GRAND TOTALS          WAGES          509.00");
}

TEST(TaxSumDeductions, TwoCategoriesOnOneAccountTakeItsPayOnceAndAMissingYearToDateAddsNothing) {
    // ONE: FICA and MEDICARE on the same account, pay 1,009 in September taken once, less
    // the annuity withheld before FICA (20 + 9). TWO: no DEDUCT.YTD records at all: the
    // pay still counts, the amounts and the annuity's exclusion do not.
    taxfix::District d;
    // Starts from an empty District rather than the standard one, so category numbers 1 to 3 in
    // the deductions are exactly the three listed here. The default district name remains and is
    // what the heading expects.
    d.categories = {{"FICA", 3, "0"}, {"MEDICARE", 3, "0"}, {"ANNUITY", 0, "1"}};
    d.employees = {
        {"ONE, ANN", "111-11-1111", "P", {{1, "E", 1000, {{1, 62, 62}, {2, 14.5, 14.5}, {3, 20, 0}}}}},
        {"TWO, BOB", "222-22-2222", "P", {{1, "E", 2000, {{1, 124, 124}, {3, 40, 0}}, false}}},
    };
    Sandbox box;
    d.write(box);
    RunOptions o;
    // With one school the question whether to separate the schools does not come, so the keys go
    // from 3 straight to Y, which takes both FICA categories, and then to the month.
    o.context_json = taxfix::context(box, 1);
    box.run(program("TAX-SUM"), "3YM9{Enter}P{Enter}Z", o);
    // ONE: 1,009 - 29 = 980.00, and the two categories add up to 71 + 23.50 = 94.50. If the pay
    // were taken once per category, the wages would be 1,009 higher. TWO keeps the full 2,009.00
    // because the annuity of 49 has no year-to-date record to come from.
    expect_lines(box.read("REPORT.TXT"), {
        "<INIT>" + district + blanks(24) + "FICA                ",
        "",
        september_page_1,
        "",
        monthly_columns,
        monthly_dashes,
        "ONE, ANN                  111-11-1111     980.00      94.50      94.50",
        "TWO, BOB                  222-22-2222   2,009.00       0.00       0.00",
        monthly_total_dashes,
        "  TOTALS                                2,989.00      94.50      94.50",
        "    COMBINED EMPLOYEE AND EMPLOYER                         189.00",
        FF,
    });
}

TEST(TaxSumDeductions, DeductionRecordsSharedByManyAccountsGiveTheSameReports) {
    // TAX-SUM reads a deduction record's category once, however many accounts reach it:
    // the district with one record per category, shared by every account that has it,
    // must give the reports of the district with a record for each deduction, whose
    // lines the tests above check (exclusions of the annuity and both schools included).
    taxfix::District shared = taxfix::standard_district();
    shared.share_deductions = true;
    // The scripts reach the different ways through the program: FICA by school, federal and state
    // totals, a quarter with several month columns, and TRS with its questions for each employee.
    for (const std::string keys : {"3SM9{Enter}P{Enter}Z", "1M9{Enter}P{Enter}Z", "2YM9{Enter}P{Enter}Z",
                                   "3CQ3P{Enter}Z", "4M9{Enter}P{Enter}1{Enter}.5{Enter}1.5{Enter}Z"}) {
        // Two complete runs with the same keys, each in its own sandbox, so that neither can pick
        // up files of the other.
        TaxSumRun one_each(keys), one_shared(keys, shared);
        const std::string report = one_each.file();
        // Without this check two reports that are both empty would compare equal and the test
        // would pass.
        EXPECT_GE(split_lines(report).size(), 12u) << keys;
        EXPECT_EQ(one_shared.file(), report) << keys;
    }
}

TEST(TaxSumDeductions, QuarterlyFicaCombinedIsWide) {
    // C combines the schools and Q3 picks the third quarter. The single digit is taken without
    // Enter, unlike the month number after M.
    TaxSumRun run("3CQ3P{Enter}Z");
    const std::string quarter_rows[] = {
        "ADAMS, BOB                WAGES          -47.00     -48.00     -49.00    -144.00",
        "  666-66-6666             EMPLOYEE         0.00       0.00       0.00       0.00",
        "                          EMPLOYER         0.00       0.00       0.00       0.00",
    };
    // Here CLARK has one entry for both accounts: in July 1,007 + 507 = 1,514.00 and 69 + 38 =
    // 107.00. EVANS, missing from the report by school, is included. BAKER's wages are the same in
    // each month because the month number is in the pay and in the annuity and cancels out. The
    // <WIDE> of the first line is undone by <NARROW> after the last form feed.
    expect_lines(run.file(), {
        "<INIT><WIDE>" + district + blanks(24) + "FICA                ",
        "",
        "THIRD QUARTER         PRINT DATE: 04-02-1991" + blanks(25) + "PAGE 1 ",
        "",
        "EMPLOYEE NAME AND SSN               " "    JUL    " "    AUG    " "    SEP    " "   TOTAL   ",
        "-------------------------           " " ----------" " ----------" " ----------" " ----------",
        quarter_rows[0],
        quarter_rows[1],
        quarter_rows[2],
        "ADAMS, BOB                WAGES        2,007.00   2,008.00   2,009.00   6,024.00",
        "  222-22-2222             EMPLOYEE       131.00     132.00     133.00     396.00",
        "                          EMPLOYER       131.00     132.00     133.00     396.00",
        "BAKER, DAN                WAGES        1,450.00   1,450.00   1,450.00   4,350.00",
        "  444-44-4444             EMPLOYEE       100.00     101.00     102.00     303.00",
        "                          EMPLOYER       100.00     101.00     102.00     303.00",
        "CLARK, CAROL              WAGES        1,514.00   1,516.00   1,518.00   4,548.00",
        "  333-33-3333             EMPLOYEE       107.00     109.00     111.00     327.00",
        "                          EMPLOYER       107.00     109.00     111.00     327.00",
        "EVANS, EVE                WAGES          807.00     808.00     809.00   2,424.00",
        "  555-55-5555             EMPLOYEE        56.60      57.60      58.60     172.80",
        "                          EMPLOYER        56.60      57.60      58.60     172.80",
        "FOSTER, FAY               WAGES        1,207.00   1,208.00   1,209.00   3,624.00",
        "  777-77-7777             EMPLOYEE        81.40      82.40      83.40     247.20",
        "                          EMPLOYER        81.40      82.40      83.40     247.20",
        "MILLER, ANN               WAGES        3,007.00   3,008.00   3,009.00   9,024.00",
        "  111-11-1111             EMPLOYEE       193.00     194.00     195.00     582.00",
        "                          EMPLOYER       193.00     194.00     195.00     582.00",
        "                                     ---------- ---------- ---------- ----------",
        "  TOTALS                  WAGES        9,945.00   9,950.00   9,955.00  29,850.00",
        "                          EMPLOYEE       669.00     676.00     683.00   2,028.00",
        "                          EMPLOYER       669.00     676.00     683.00   2,028.00",
        "                          COMBINED     1,338.00   1,352.00   1,366.00   4,056.00",
        FF + "<NARROW>",
    });
}

TEST(TaxSumDeductions, RangeFiveToThreeIsRefusedFiveToFiveIsOneMonthNotWide) {
    // Only the last month is asked again: 5 is the first month, 3 is refused as smaller, and the
    // second 5 replaces the 3. Equal months are a valid range of one.
    TaxSumRun run("3CR5{Enter}3{Enter}5{Enter}P{Enter}Z");
    const Frame* refused = run.frame_with("LAST MONTH MUST BE");
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->row_text(22), blanks(4) + " LAST MONTH MUST BE GREATER THAN OR EQUAL TO FIRST MONTH");
    // Column 6 is the first letter of the message. The invalid month message in the next test must
    // have the same attribute.
    EXPECT_EQ(refused->attr_at(22, 6), 79);
    // Read from the last frame with the message, so the first month's question is still on screen
    // while the last month's field already holds the new 5.
    EXPECT_EQ(refused->text_at(18, 5, 52), "Enter the number for the first month of the report  ");
    EXPECT_EQ(refused->text_at(20, 5, 53), "Enter the number for the last month of the report  [5");
    // A single month gives two columns with equal figures, the month and the total, and no <WIDE>
    // or <NARROW>. May adds 5 to each base: MILLER has 3,005.00 and 191.00. The total is 9,935.00,
    // with the second ADAMS at -45.00.
    expect_lines(run.file(), {
        "<INIT>" + district + blanks(24) + "FICA                ",
        "",
        "RANGE OF MONTHS        PRINT DATE: 04-02-1991" + blanks(24) + "PAGE 1 ",
        "",
        "EMPLOYEE NAME AND SSN               " "    MAY    " "   TOTAL   ",
        "-------------------------           " " ----------" " ----------",
        "ADAMS, BOB                WAGES          -45.00     -45.00",
        "  666-66-6666             EMPLOYEE         0.00       0.00",
        "                          EMPLOYER         0.00       0.00",
        "ADAMS, BOB                WAGES        2,005.00   2,005.00",
        "  222-22-2222             EMPLOYEE       129.00     129.00",
        "                          EMPLOYER       129.00     129.00",
        "BAKER, DAN                WAGES        1,450.00   1,450.00",
        "  444-44-4444             EMPLOYEE        98.00      98.00",
        "                          EMPLOYER        98.00      98.00",
        "CLARK, CAROL              WAGES        1,510.00   1,510.00",
        "  333-33-3333             EMPLOYEE       103.00     103.00",
        "                          EMPLOYER       103.00     103.00",
        "EVANS, EVE                WAGES          805.00     805.00",
        "  555-55-5555             EMPLOYEE        54.60      54.60",
        "                          EMPLOYER        54.60      54.60",
        "FOSTER, FAY               WAGES        1,205.00   1,205.00",
        "  777-77-7777             EMPLOYEE        79.40      79.40",
        "                          EMPLOYER        79.40      79.40",
        "MILLER, ANN               WAGES        3,005.00   3,005.00",
        "  111-11-1111             EMPLOYEE       191.00     191.00",
        "                          EMPLOYER       191.00     191.00",
        "                                     ---------- ----------",
        "  TOTALS                  WAGES        9,935.00   9,935.00",
        "                          EMPLOYEE       655.00     655.00",
        "                          EMPLOYER       655.00     655.00",
        "                          COMBINED     1,310.00   1,310.00",
        FF,
    });
}

TEST(TaxSumDeductions, MonthNumbersOutsideOneToTwelveAreAskedAgain) {
    // 13 as the month of a monthly report; then a range from 5 to 13.
    TaxSumRun run("3CM13{Enter}{Ctrl-D}0{Enter}{Ctrl-D}9{Enter}S{Enter}"
                  "3CR5{Enter}13{Enter}{Ctrl-D}6{Enter}P{Enter}Z");
    // The message for the month of a monthly report stands on row 20, the one for the last month
    // of a range on row 22. Frames are in the order they were shown, so the first match belongs to
    // the first report and the last match to the second.
    std::vector<const Frame*> invalid;
    for (const Frame& f : run.result.frames)
        for (int r : {20, 22})
            if (f.row_text(r) == blanks(4) + " INVALID MONTH NUMBER") invalid.push_back(&f);
    ASSERT_FALSE(invalid.empty());
    EXPECT_EQ(invalid.front()->row_text(20), blanks(4) + " INVALID MONTH NUMBER");
    EXPECT_EQ(invalid.front()->attr_at(20, 6), 79);
    EXPECT_EQ(invalid.back()->row_text(22), blanks(4) + " INVALID MONTH NUMBER");
    EXPECT_NE(run.frame_with("MONTHLY REPORT FOR SEPTEMBER"), nullptr);
    auto range = split_lines(run.file());
    ASSERT_GE(range.size(), 5u);
    EXPECT_EQ(range[2], "RANGE OF MONTHS        PRINT DATE: 04-02-1991" + blanks(24) + "PAGE 1 ");
    EXPECT_EQ(range[4], "EMPLOYEE NAME AND SSN               " "    MAY    " "    JUN    " "   TOTAL   ");
    run.expect_handed_to_filings();
}

TEST(TaxSumDeductions, SemiAnnualIsWideWithSixMonthColumns) {
    TaxSumRun run("3CS2P{Enter}Z");
    auto lines = split_lines(run.file());
    // MILLER comes seventh by name: six heading lines and three lines for each of the six
    // employees before put the wages line at index 24.
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(lines[0], "<INIT><WIDE>" + district + blanks(24) + "FICA                ");
    EXPECT_EQ(lines[2], "SECOND SEMI-ANNUAL PERIOD         PRINT DATE: 04-02-1991" + blanks(13) + "PAGE 1 ");
    EXPECT_EQ(lines[4], "EMPLOYEE NAME AND SSN               " "    JUL    " "    AUG    " "    SEP    "
                        "    OCT    " "    NOV    " "    DEC    " "   TOTAL   ");
    // MILLER: pay 3007 .. 3012 in July to December.
    EXPECT_EQ(lines[24], "MILLER, ANN               WAGES        3,007.00   3,008.00   3,009.00   3,010.00"
                         "   3,011.00   3,012.00  18,057.00");
    EXPECT_EQ(lines.back(), FF + "<NARROW>");
}

TEST(TaxSumDeductions, OtherDeductionAfterARefusedNumber) {
    // 0 and 3 (FICA, not of type 0) are refused; 5 is CREDIT UNION.
    TaxSumRun run("00{Enter}3{Enter}5{Enter}CM9{Enter}P{Enter}Z");
    const Frame* list = run.frame_with("Enter the deduction number for the report");
    ASSERT_NE(list, nullptr);
    // The numbers are those of the categories' records, not a count within this list: the two type
    // 0 categories stand at 4 and 5.
    EXPECT_EQ(list->row_text(2), "    4-ANNUITY 403B            5-CREDIT UNION");
    EXPECT_EQ(list->text_at(23, 2, 46), " Enter the deduction number for the report  [5");
    EXPECT_NE(run.frame_with(" OTHER DEDUCTIONS REPORT "), nullptr);
    // 1,200 + 9 and 25 + 9. The employer amount stays 0.00 instead of becoming 9.00, because a
    // base of 0 gets no month added.
    expect_lines(run.file(), {
        "<INIT>" + district + blanks(24) + "CREDIT UNION        ",
        "",
        september_page_1,
        "",
        monthly_columns,
        monthly_dashes,
        "FOSTER, FAY               777-77-7777   1,209.00      34.00       0.00",
        monthly_total_dashes,
        "  TOTALS                                1,209.00      34.00       0.00",
        "    COMBINED EMPLOYEE AND EMPLOYER                          34.00",
        FF,
    });
}

TEST(TaxSumDeductions, TrsAsksTheFteOfEachEmployeeAndSummarises) {
    // TRS asks nothing about schools. After the file name come three answers in the order of the
    // report: 1 for ADAMS, .5 for CLARK and 1.5 for MILLER.
    TaxSumRun run("4M9{Enter}P{Enter}1{Enter}.5{Enter}1.5{Enter}Z");
    const Frame* ask = run.frame_with("FTE =");
    ASSERT_NE(ask, nullptr);
    // Both ends of the name order are looked for with any_frame_has, because a question may no
    // longer be on the screen when the last one is asked. The field starts at 0.
    EXPECT_TRUE(run.any_frame_has("  " + pad("ADAMS, BOB", 25) + "    FTE = [0    ]"));
    EXPECT_TRUE(run.any_frame_has("  " + pad("MILLER, ANN", 25) + "    FTE = [0    ]"));
    // CLARK is counted with 1,009.00: the high school account has no TRS. The summary sets the
    // rates against what was withheld, and the two differ because the fixture adds the month
    // number to the amounts as well: 477.00 was withheld where 7.5 % of 6,027 is about 452.
    expect_lines(run.file(), {
        "<INIT>" + district + blanks(24) + "TRS                 ",
        "",
        september_page_1,
        "",
        monthly_columns + "    FTE ",
        monthly_dashes + " -------",
        "ADAMS, BOB                222-22-2222   2,009.00     159.00     199.00   1.000",
        "CLARK, CAROL              333-33-3333   1,009.00      84.00     104.00   0.500",
        "MILLER, ANN               111-11-1111   3,009.00     234.00     294.00   1.500",
        monthly_total_dashes + " -------",
        "  TOTALS                                6,027.00     477.00     597.00   3.000",
        "    COMBINED EMPLOYEE AND EMPLOYER                       1,074.00",
        FF,
        "",
        "  Number of employees =  3 ",
        "  Total FTE =   3.0000",
        "",
        "  Total Earnings = " + blanks(32) + "  6,027.00",
        "",
        // 7.5 x 6,027 x 0.01 is 452.025; with the 4-byte 0.01 it is a hair below.
        "  Total Earnings times 7.500% (Employee Share) =  " + blanks(1) + "    452.02",
        "  Total Employee Contributions = " + blanks(18) + "    477.00",
        "",
        "  Total Employer Contributions = " + blanks(18) + "    597.00",
        "  Total Earnings times 9.500% (Employer Share) = " + blanks(2) + "    572.56",
        FF,
    });
}

TEST(TaxSumDeductions, PersReportsUnderTheNameOfTheFirstTypeFiveCategory) {
    // Same course as TRS, but the figure asked for is hours. One employee has this deduction, so
    // one answer, 160, is enough.
    TaxSumRun run("5M9{Enter}P{Enter}160{Enter}Z");
    EXPECT_NE(run.frame_with(" TYPE OF DEDUCTION = PUBLIC EMPLOYEES RET "), nullptr);
    EXPECT_TRUE(run.any_frame_has("  " + pad("ADAMS, BOB", 25) + "    HOURS WORKED = [0      ]"));
    // ADAMS has 100 + 9 and 200 + 9, while the rates give 2,009 x 5 % = 100.45 and 2,009 x 10 % =
    // 200.90. The name fills the 20 characters of the title exactly.
    expect_lines(run.file(), {
        "<INIT>" + district + blanks(24) + "PUBLIC EMPLOYEES RET",
        "",
        september_page_1,
        "",
        monthly_columns + "   HOURS ",
        monthly_dashes + " --------",
        "ADAMS, BOB                222-22-2222   2,009.00     109.00     209.00  160.000",
        monthly_total_dashes + " --------",
        "  TOTALS                                2,009.00     109.00     209.00  160.000",
        "    COMBINED EMPLOYEE AND EMPLOYER                         318.00",
        FF,
        "",
        "  Number of employees =  1 ",
        "  Total Hours =  160.000",
        "",
        "  Total Earnings = " + blanks(32) + "  2,009.00",
        "",
        "  Total Earnings times 5.000% (Employee Share) =  " + blanks(1) + "    100.45",
        "  Total Employee Contributions = " + blanks(18) + "    109.00",
        "",
        "  Total Employer Contributions = " + blanks(18) + "    209.00",
        // A rate of 10 does not fit "#.###": it is written in full behind "%".
        "  Total Earnings times %10.000% (Employer Share) =     200.90",
        FF,
    });
}

// --- workman's compensation and unemployment ------------------------------------------

namespace {
// Unlike the category names of the deduction reports, these two titles are not filled up to 20
// characters.
const std::string wc_heading = district + blanks(24) + "WORKMAN'S COMP";
const std::string un_heading = district + blanks(24) + "UNEMPLOYMENT";
}  // namespace

TEST(TaxSumWageReports, WorkmansCompForElementaryHighSchoolAndBoth) {
    // The first run has no UNERATE.DAT: Elementary is the selection. Three presses of 1
    // come back to it; the next two runs take High School and then Both.
    TaxSumRun run("6x111" "0M9{Enter}P{Enter}"
                  "610M9{Enter}P{Ctrl-D}HIGH.TXT{Enter}"
                  "610M9{Enter}P{Ctrl-D}BOTH.TXT{Enter}Z");
    // Each key gives one frame: 0 is the main menu, 1 the new screen, 2 follows the refused x, and
    // 3 to 5 follow the three presses of 1. A key added to the front of the script shifts these
    // indexes.
    const auto& frames = run.result.frames;
    const Frame& first = frames.at(1);
    EXPECT_EQ(first.row_text(1), "Workman's Comp");
    EXPECT_EQ(first.row_text(3), "1. Produce report for (Elementary/High School/Both)");
    EXPECT_EQ(first.row_text(5), "Press 1 to select one of the above (0=Okay) [ 0]");
    // The three words stand on one row, so the selection shows only in the attributes: 15 on the
    // first letter of the selected word and 7 on the others. Columns 24, 35 and 47 are where the
    // words begin.
    EXPECT_EQ(first.attr_at(3, 24), 15);  // Elementary in color_highlight
    EXPECT_EQ(first.attr_at(3, 35), 7);
    EXPECT_EQ(frames.at(2).row_text(6), "Please press 0 or 1 only.");
    EXPECT_EQ(frames.at(3).attr_at(3, 35), 15);  // High School
    EXPECT_EQ(frames.at(4).attr_at(3, 47), 15);  // Both
    EXPECT_EQ(frames.at(5).attr_at(3, 24), 15);  // Elementary again
    EXPECT_EQ(frames.at(5).attr_at(3, 47), 7);

    // BAKER (class X) and EVANS (school M) are left out; a line of zeros stands for an
    // employee paid only in the school whose columns are not printed.
    expect_lines(run.file(), {
        "<INIT><WIDE>" + wc_heading,
        "",
        september_page_1,
        "",
        "SOC SEC #     EMPLOYEE NAME              ELM-8868     ELM-9191     ELM-TOTAL  ",
        "-----------   -------------------------  -----------  -----------  -----------",
        "666-66-6666   ADAMS, BOB                      409.00         0.00       409.00",
        "222-22-2222   ADAMS, BOB                        0.00         0.00         0.00",
        "333-33-3333   CLARK, CAROL                  1,009.00         0.00     1,009.00",
        "777-77-7777   FOSTER, FAY                       0.00         0.00         0.00",
        "111-11-1111   MILLER, ANN                   3,009.00         0.00     3,009.00",
        "                                         -----------  -----------  -----------",
        "                                            4,427.00         0.00     4,427.00",
        "",
        "                                   ELEMENTARY ",
        "                                   -----------",
        "GROUP TOTALS                          4,427.00",
        FF + "<NARROW>",
    });
    // The same five employees with the other school's pay. CLARK, class P, is alone in the first
    // column with 509.00; ADAMS and FOSTER, class O, make 2,009 + 1,209 = 3,218.00 in the second.
    expect_lines(run.file("HIGH.TXT"), {
        "<INIT><WIDE>" + wc_heading,
        "",
        september_page_1,
        "",
        "SOC SEC #     EMPLOYEE NAME              HIGHS-8868   HIGHS-9101   HIGHS-TOTAL",
        "-----------   -------------------------  -----------  -----------  -----------",
        "666-66-6666   ADAMS, BOB                        0.00         0.00         0.00",
        "222-22-2222   ADAMS, BOB                        0.00     2,009.00     2,009.00",
        "333-33-3333   CLARK, CAROL                    509.00         0.00       509.00",
        "777-77-7777   FOSTER, FAY                       0.00     1,209.00     1,209.00",
        "111-11-1111   MILLER, ANN                       0.00         0.00         0.00",
        "                                         -----------  -----------  -----------",
        "                                              509.00     3,218.00     3,727.00",
        "",
        "                                   HIGH SCHOOL",
        "                                   -----------",
        "GROUP TOTALS                          3,727.00",
        FF + "<NARROW>",
    });
    // The columns of the two reports before, side by side, with a sum at the end. CLARK is the one
    // employee paid in both schools: 1,009 + 509 = 1,518.00. The last total must be the sum of the
    // two reports, 4,427 + 3,727 = 8,154.00.
    expect_lines(run.file("BOTH.TXT"), {
        "<INIT><WIDE>" + wc_heading,
        "",
        september_page_1,
        "",
        "SOC SEC #     EMPLOYEE NAME              ELM-8868     ELM-9191     ELM-TOTAL    HIGHS-8868   HIGHS-9101   HIGHS-TOTAL  TOTAL WAGES",
        "-----------   -------------------------  -----------  -----------  -----------  -----------  -----------  -----------  -----------",
        "666-66-6666   ADAMS, BOB                      409.00         0.00       409.00         0.00         0.00         0.00       409.00",
        "222-22-2222   ADAMS, BOB                        0.00         0.00         0.00         0.00     2,009.00     2,009.00     2,009.00",
        "333-33-3333   CLARK, CAROL                  1,009.00         0.00     1,009.00       509.00         0.00       509.00     1,518.00",
        "777-77-7777   FOSTER, FAY                       0.00         0.00         0.00         0.00     1,209.00     1,209.00     1,209.00",
        "111-11-1111   MILLER, ANN                   3,009.00         0.00     3,009.00         0.00         0.00         0.00     3,009.00",
        "                                         -----------  -----------  -----------  -----------  -----------  -----------  -----------",
        "                                            4,427.00         0.00     4,427.00       509.00     3,218.00     3,727.00     8,154.00",
        "",
        "                                   ELEMENTARY    HIGH SCHOOL   TOTAL",
        "                                   -----------   -----------   -----------",
        "GROUP TOTALS                          4,427.00      3,727.00      8,154.00",
        FF + "<NARROW>",
    });
    // Written though the directory had no such file at the start. Compared with the line the
    // unemployment test expects, two fields differ: the second is 0 here, where the weeks question
    // was never turned on, and the last is 2 here, where the selection ended on Both.
    EXPECT_EQ(run.box.read("prog/UNERATE.DAT"), "100000,0,0,.04,2\r\n");
}

TEST(TaxSumWageReports, UnemploymentAsksWeeksWorkedOnThePrinterOnly) {
    // First run: defaults on the screen; 2 turns the weeks question on. Weeks: 10 for
    // the first, Enter keeps it, 54 is refused and 20 taken, Enter keeps 20, then 53.
    // Second run to the screen: no question, the column shows 0.
    TaxSumRun run("720M9{Enter}P{Enter}10{Enter}{Enter}54{Enter}20{Enter}{Enter}53{Enter}"
                  "70M9{Enter}S{Enter}Z");
    const Frame& first = run.result.frames.at(1);
    EXPECT_EQ(first.row_text(1), "Unemployment Report");
    EXPECT_EQ(first.row_text(3), "1. Maximun covered wages $100,000.00");
    EXPECT_EQ(first.row_text(4), "2. input weeks worked (YES/NO)  [Used when printing only]");
    // YES and NO stand side by side, and the attribute tells which is in force: NO before the key
    // 2, YES after it.
    EXPECT_EQ(first.attr_at(4, 28), 15);  // NO
    EXPECT_EQ(first.attr_at(4, 24), 7);
    EXPECT_EQ(first.row_text(5), "3. Enter the deduction rate  $0.040");
    EXPECT_EQ(first.row_text(7), "Which number to change (0=Okay) [ 0]");
    EXPECT_EQ(run.result.frames.at(2).attr_at(4, 24), 15);  // YES after 2

    const Frame* weeks = run.frame_with("ERROR - Please enter a value from 0 to 53.");
    ASSERT_NE(weeks, nullptr);
    EXPECT_EQ(weeks->row_text(1), "SOC SEC #     EMPLOYEE NAME               # WEEK");
    EXPECT_EQ(weeks->row_text(3), "333-33-3333   CLARK, CAROL                    10");
    // The offered value is still 10 while 54 stands in the field: a refused number does not become
    // the value that Enter repeats.
    EXPECT_EQ(weeks->row_text(5), "Enter weeks worked [0 to 53] (Enter key= 10 ) 54");

    // CLARK's two accounts make one line, 1,009 + 509 = 1,518.00. The last line multiplies the
    // totals by .04: 4,427 x .04 = 177.08, 3,727 x .04 = 149.08 and 8,154 x .04 = 326.16. The
    // covered maximum of 100,000 is not reached by anyone here.
    expect_lines(run.file(), {
        "<INIT>" + un_heading,
        "",
        september_page_1,
        "",
        "                                          # WEEK  ELM          HIGH         TOTAL",
        "SOC SEC #     EMPLOYEE NAME               WORKED  WAGES        WAGES        WAGES",
        "-----------   -------------------------   ------  -----------  -----------  -----------",
        "666-66-6666   ADAMS, BOB                      10       409.00         0.00       409.00",
        "222-22-2222   ADAMS, BOB                      10         0.00     2,009.00     2,009.00",
        "333-33-3333   CLARK, CAROL                    20     1,009.00       509.00     1,518.00",
        "777-77-7777   FOSTER, FAY                     20         0.00     1,209.00     1,209.00",
        "111-11-1111   MILLER, ANN                     53     3,009.00         0.00     3,009.00",
        "                                                  -----------  -----------  -----------",
        "                                                     4,427.00     3,727.00     8,154.00",
        "",
        "                                       ELEMENTARY    HIGH SCHOOL   TOTAL",
        "                                       -----------   -----------   -----------",
        "       GROUP TOTAL TIMES RATE 0.040% =      177.08        149.08        326.16",
        FF,
    });
    const Frame* screen = run.frame_with("*****  REPORT FINISHED  *****");
    ASSERT_NE(screen, nullptr);
    // The 87-character line wraps on the screen.
    bool miller = false;
    // The row is searched for rather than fixed, because the report scrolls. The first 80
    // characters fill one row and the remaining 7, ",009.00", start the next. The loop ends at 23
    // so that r + 1 stays at 24.
    for (int r = 1; r < 24; ++r)
        if (screen->row_text(r) == "111-11-1111   MILLER, ANN                      0     3,009.00         0.00     3" &&
            screen->row_text(r + 1) == ",009.00")
            miller = true;
    // The whole screen is joined into one string so that a failure shows what was there instead of
    // a bare false.
    std::string shown;
    for (const std::string& l : screen->lines) shown += l + "\n";
    EXPECT_TRUE(miller) << shown;
    // The 1 shows that the weeks switch stayed on through the second report, which nevertheless
    // asked nothing because it went to the screen.
    EXPECT_EQ(run.box.read("prog/UNERATE.DAT"), "100000,1,0,.04,0\r\n");
    run.expect_handed_to_filings();
}

// --- the frame: Esc, headings, page breaks --------------------------------------------

TEST(TaxSumFrame, EscInTheFirstSchoolEndsWithTheIncompleteLineAndNoGrandTotals) {
    // The first poll is the second ADAMS's annuity, the second BAKER's FICA.
    TaxSumRun run("3SM9{Enter}P{Enter}{Poll 2}{Esc}Z");
    // After the stop there are no totals for the school, no second section and no grand totals: a
    // blank line, the message and the form feed follow the last finished employee.
    expect_lines(run.file(), {
        "<INIT>" + district + "   ELEMENTARY SCHOOL    FICA                ",
        "",
        september_page_1,
        "",
        monthly_columns,
        monthly_dashes,
        "ADAMS, BOB                666-66-6666     -49.00       0.00       0.00",
        "",
        "*****  INCOMPLETE REPORT  *****",
        FF,
    });
    run.expect_handed_to_filings();
}

TEST(TaxSumFrame, EveryDeductionIsCheckedOnceForEachSelectedCategory) {
    // FICA with both FICA categories: two keyboard checks after each deduction, of a
    // selected category or not. ONE's checks are 1-2 (FICA) and 3-4 (credit union),
    // TWO's 5-6: an Esc seen at check 4 stops before ONE's line is written, one seen at
    // check 5 after it.
    taxfix::District d;
    // Y selects categories 1 and 2. The credit union is not selected but is checked against both
    // all the same, which gives ONE 2 x 2 = 4 checks and puts TWO's first at 5.
    d.categories = {{"FICA", 3, "0"}, {"MEDICARE", 3, "0"}, {"CREDIT UNION", 0, "0"}};
    d.employees = {
        {"ONE, ANN", "111-11-1111", "P", {{1, "E", 1000, {{1, 62, 62}, {3, 20, 0}}}}},
        {"TWO, BOB", "222-22-2222", "P", {{1, "E", 2000, {{1, 124, 124}}}}},
    };
    const std::vector<std::string> heading = {
        "<INIT>" + district + blanks(24) + "FICA                ", "", september_page_1, "", monthly_columns,
        monthly_dashes,
    };
    // 1,000 + 9 and 62 + 9. The credit union is not withheld before FICA, so its 29 does not lower
    // the wages.
    const std::string one = "ONE, ANN                  111-11-1111   1,009.00      71.00      71.00";
    struct Case {
        int check;
        bool one_written;
    };
    // The two cases lie on either side of the moment ONE's line is written, after its last check
    // and before TWO's first. A program with fewer or more checks per deduction fails one of them.
    for (const Case c : {Case{4, false}, Case{5, true}}) {
        SCOPED_TRACE("Esc at check " + std::to_string(c.check));
        Sandbox box;
        d.write(box);
        RunOptions o;
        o.context_json = taxfix::context(box, 1);
        box.run(program("TAX-SUM"), "3YM9{Enter}P{Enter}{Poll " + std::to_string(c.check) + "}{Esc}Z", o);
        std::vector<std::string> expected = heading;
        if (c.one_written) expected.push_back(one);
        // The ending is the same in both cases, so only ONE's line can make the difference.
        for (const std::string& line : {std::string(), std::string("*****  INCOMPLETE REPORT  *****"), FF})
            expected.push_back(line);
        expect_lines(box.read("REPORT.TXT"), expected);
    }
}

TEST(TaxSumFrame, ALongSchoolNamePushesTheTitleToTheNextLine) {
    Sandbox box;
    taxfix::standard_district().write(box);
    RunOptions o;
    o.context_json = taxfix::context(box, 2, "WASHINGTON SENIOR HIGH SCHOOL");
    box.run(program("TAX-SUM"), "3SM9{Enter}P{Enter}Z", o);
    auto lines = split_lines(box.read("REPORT.TXT"));
    // The elementary section takes 13 lines: six of heading, four employees and three of totals.
    // The high school heading therefore starts at index 13.
    ASSERT_GE(lines.size(), 17u);
    EXPECT_EQ(lines[13], FF + district + "   WASHINGTON SENIOR HIGH SCHOOL");
    // The title belongs at column 54, after 30 characters of district, 3 blanks and 21 for the
    // school. This name has 29 characters and ends at 62, past that column, so the title moves
    // down but keeps its place. The rest of the heading follows one line lower.
    EXPECT_EQ(lines[14], blanks(54) + "FICA                ");
    EXPECT_EQ(lines[15], "");
    EXPECT_EQ(lines[16], september_page_1);
}

TEST(TaxSumFrame, APageBreaksWhenTheLineCounterPasses55) {
    taxfix::District d;
    d.categories = {{"FICA", 3, "0", 6.2f, 6.2f}};
    // The two digits with a leading zero make the order by name the same as the order of the
    // records, so the expected lines can be produced by counting.
    for (int i = 1; i <= 52; ++i) {
        // Room for 25 and 11 characters, the widths of the report's columns, and the closing zero.
        char name[26], ssn[12];
        std::snprintf(name, sizeof name, "EMPLOYEE %02d", i);
        std::snprintf(ssn, sizeof ssn, "100-00-%04d", i);
        d.employees.push_back({name, ssn, "P", {{1, "E", 1000, {{1, 62, 62}}}}});
    }
    Sandbox box;
    d.write(box);
    RunOptions o;
    o.context_json = taxfix::context(box, 1);
    box.run(program("TAX-SUM"), "3M9{Enter}P{Enter}Z", o);
    std::vector<std::string> expected = {
        "<INIT>" + district + blanks(24) + "FICA                ", "", september_page_1, "", monthly_columns,
        monthly_dashes,
    };
    auto employee_line = [&](int i) {
        char buf[100];
        std::snprintf(buf, sizeof buf, "EMPLOYEE %02d               100-00-%04d   1,009.00      71.00      71.00", i, i);
        return std::string(buf);
    };
    // Six heading lines and 50 employees make 56: the heading follows the 50th.
    for (int i = 1; i <= 50; ++i) expected.push_back(employee_line(i));
    expected.push_back(FF + district + blanks(24) + "FICA                ");
    expected.push_back("");
    // The second page repeats the complete heading; the number is the only thing that changes.
    expected.push_back(september + blanks(11) + "PAGE 2 ");
    expected.push_back("");
    expected.push_back(monthly_columns);
    expected.push_back(monthly_dashes);
    expected.push_back(employee_line(51));
    expected.push_back(employee_line(52));
    expected.push_back(monthly_total_dashes);
    // The totals run over both pages and do not start again: 52 x 1,009 = 52,468.00 and 52 x 71 =
    // 3,692.00.
    expected.push_back("  TOTALS                               52,468.00   3,692.00   3,692.00");
    expected.push_back("    COMBINED EMPLOYEE AND EMPLOYER                       7,384.00");
    expected.push_back(FF);
    expect_lines(box.read("REPORT.TXT"), expected);
}

TEST(TaxSumFrame, WithOneSchoolFicaIsCombinedAndFederalStillRunsItsOneSection) {
    Sandbox box;
    taxfix::standard_district().write(box);
    RunOptions o;
    o.context_json = taxfix::context(box, 1);
    // Two reports in one run, without S or C after the 3. The second gets its own file name, so
    // that both can be read afterwards.
    auto r = box.run(program("TAX-SUM"), "3M9{Enter}P{Enter}1M9{Enter}P{Ctrl-D}FED.TXT{Enter}Z", o);
    EXPECT_EQ(r.status, 0) << r.err;
    // This title heads the screen that asks whether to separate the schools. It must not appear in
    // any frame, since one school leaves nothing to choose.
    for (const Frame& f : r.frames) EXPECT_NE(f.row_text(2), " SOCIAL SECURITY REPORT");
    auto fica = split_lines(box.read("REPORT.TXT"));
    // Six heading lines and seven employees come before the dashes at 13. An employee too many or
    // too few moves the dashes and shows up there.
    ASSERT_GE(fica.size(), 15u);
    EXPECT_EQ(fica[0], "<INIT>" + district + blanks(24) + "FICA                ");
    // Every account counts, EVANS's school "M" included: 7 employees.
    EXPECT_EQ(fica[13], monthly_total_dashes);
    // The September column of the quarterly report.
    EXPECT_EQ(fica[14], "  TOTALS                                9,955.00     683.00     683.00");
    // The federal report stays divided by school even with one: it prints a section for the
    // elementary school, and the grand totals repeat its figures. ADAMS's 2,009.00 from the high
    // school is in neither.
    expect_lines(box.read("FED.TXT"), {
        "<INIT>" + district + "   ELEMENTARY SCHOOL    FEDERAL TAX         ",
        "",
        september,
        "",
        blanks(38) + "   WAGES    EMPLOYEE  EMPLOYER  ",
        monthly_total_dashes,
        "  TOTALS                                3,910.00     418.00       0.00",
        "    COMBINED EMPLOYEE AND EMPLOYER                         418.00",
        "",
        "",
        "",
        blanks(36) + " ----------",
        "    GRAND TOTALS          WAGES        3,910.00",
        "                          EMPLOYEE       418.00",
        "                          EMPLOYER         0.00",
        "                          COMBINED       418.00",
        FF,
    });
}

TEST(TaxSumFrame, AScreenReportWaitsAfterEachSchoolAndAtTheEnd) {
    // After S come three {Enter}: one for the wait after each of the two schools and one for the
    // wait at the end.
    TaxSumRun run("3SM9{Enter}S{Enter}{Enter}{Enter}Z");
    const auto& frames = run.result.frames;
    // Frames 1-4 are the menus and the period; then the three RETURN waits.
    std::vector<const Frame*> waits;
    // Looks at the cursor's row only. An answered prompt may still stand higher up on the screen,
    // and a search of the whole frame would count it again.
    for (const Frame& f : frames)
        if (f.row_text(f.row).find("Press RETURN to continue...") != std::string::npos) waits.push_back(&f);
    ASSERT_EQ(waits.size(), 3u);
    const Frame& first = *waits[0];
    EXPECT_EQ(first.row_text(first.row), " Press RETURN to continue...");
    // A blank line lies between the school's last line and its prompt, hence row - 2. At the end
    // the prompt shares its row with the finished message, directly below the grand totals, hence
    // row - 1.
    EXPECT_EQ(first.row_text(first.row - 2), "    COMBINED EMPLOYEE AND EMPLOYER                         736.00");
    // The hint on row 25 is there while the report is still running, between the schools too, and
    // must be gone at the final wait, when there is nothing left to pause or quit.
    EXPECT_EQ(first.row_text(25), blanks(16) + " Press a key to pause or the <Esc> key to quit...");
    const Frame& second = *waits[1];
    EXPECT_EQ(second.row_text(second.row - 2), "    COMBINED EMPLOYEE AND EMPLOYER                         512.80");
    const Frame& end = *waits[2];
    EXPECT_EQ(end.row_text(end.row), "*****  REPORT FINISHED  *****   Press RETURN to continue...");
    EXPECT_EQ(end.row_text(end.row - 1), "                          COMBINED     1,248.80");
    EXPECT_EQ(end.row_text(25), "");
    run.expect_handed_to_filings();
}
