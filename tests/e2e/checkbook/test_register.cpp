// The payroll check register and its fund and expense category totals, run headless
// to a disk file and compared line by line with the report the register must print.
#include <gtest/gtest.h>

#include "tests/e2e/checkbook/fixtures.h"

namespace {

using chk::at;
using chk::Line;
using chk::pad;

// Kept at a fixed width of 30 because it is set into titles by column. In the totals titles it
// starts at column 58 and ends at 87, so the page number at column 88 follows with no gap.
const std::string district30 = pad(chk::district, 30);
// Fills the eight-character date column of an unwritten line, which has a check number of 0 and no
// date written.
const std::string blank8(8, ' ');

// A month with salary and deduction checks, a check over two accounts, a returned
// line, a void line inside the month and one at its end, two unwritten lines sharing
// check number 0, a check number that recurs later, one deduction category paid by
// several checks, funds 110 and 120 (group 1), 240 (group 2) and 310 (in no fund file).
std::vector<Line> july() {
    // Designated initialisers must keep the order in which Line declares its fields. Fields left
    // out take Line's defaults, which the tables below show as account 110- 11-1000-120. The order
    // of the lines matters too, since check totals are formed from neighbouring lines. Any amount
    // changed here must be carried through register_lines(), fund_lines() and category_section().
    return {
        {.kind = "S", .payee = 1, .amount = 1500, .number = 1001},
        {.kind = "S", .payee = 1, .amount = 500, .number = 1001, .status = "3", .fund = 120, .function = 2000},
        {.kind = "S", .payee = 2, .amount = 2000, .number = 1002},
        {.kind = "D", .payee = 1, .amount = 300, .number = 1003, .object = 200},
        {.kind = "D", .payee = 1, .amount = 150, .number = 1004, .status = "4", .fund = 240},
        {.kind = "D", .payee = 3, .amount = 75.25, .number = 1005, .fund = 240, .program = 21, .function = 3100, .object = 210},
        {.kind = "D", .payee = 2, .amount = 40, .number = 0, .status = "1", .fund = 310},
        {.kind = "S", .payee = 3, .amount = 60, .number = 0, .status = "1"},
        {.kind = "S", .payee = 2, .amount = 100, .number = 1002},
        {.kind = "D", .payee = 1, .amount = 25, .number = 1006, .fund = 120, .function = 2000, .object = 200},
        {.kind = "S", .payee = 3, .amount = 10, .number = 1007, .status = "4"},
    };
}

// The payee number is looked up by kind: payee 1 is ADAMS, JOHN on an "S" line and FEDERAL TAX on
// a "D" line. Employee names fill the 25 characters of the payee column; the category names are 20
// wide, and the gap up to column 80 is blank either way.
const std::string adams = pad("ADAMS, JOHN", 25), baker = pad("BAKER, MARY", 25), clark = pad("CLARK, SUSAN", 25);
const std::string federal = pad("FEDERAL TAX", 20), state = pad("STATE TAX", 20), credit = pad("CREDIT UNION", 20);

// A register line up to the blanks before the check total (column 104).
std::string reg(const std::string& account, const std::string& check, const std::string& written,
                const std::string& payee, const std::string& amount) {
    // The amount is 11 characters from column 90 to 100, and the three blanks take the text to
    // 103, so a caller can append an 11-character check total that lands on column 104. A line
    // left without a total keeps those trailing blanks.
    return at({{1, account}, {28, check}, {41, written}, {52, payee}, {80, "07-15-90"}, {90, amount}, {101, "   "}});
}

std::vector<std::string> register_heading() {
    return {
        "",
        at({{1, "  PAYROLL CHECK REGISTER FOR JUL"}, {45, district30}, {106, "PAGE  1"}}),
        "",
        at({{41, "DATE"}, {80, "DATE OF"}}),
        at({{1, "ACCOUNT"}, {28, "CHECK #"}, {41, "WRITTEN"}, {52, "TO WHOM"}, {80, "EXPENSE"}, {90, "AMOUNT"},
            {104, "CHECK TOTAL"}}),
        at({{1, "-----------------------"}, {28, "----------"}, {41, "--------"}, {52, "-------------------------"},
            {80, "--------"}, {90, "-----------"}, {104, "-----------"}}),
    };
}

std::vector<std::string> register_lines() {
    // The account shared by the lines that keep the default fund, program, function and object.
    const std::string a = "110- 11-1000-120";
    // A check total stands only on the last of a run of neighbouring lines with the same check
    // number. Check 1001 gives 1,500 + 500 = 2,000.00 on its second line, and the two unwritten
    // lines give 40 + 60 = 100.00 although one is a deduction and the other a salary. Check 1002
    // comes back later and gets a second total of its own, 100.00, not 2,100.00. Void lines still
    // show their amounts and totals, and the closing line takes them together as -(150 + 10) =
    // -160.00.
    return {
        reg(a, "      1001", "07-31-90", adams, "   1,500.00"),
        reg("120- 11-2000-120", "      1001", "07-31-90", adams, "     500.00") + "   2,000.00",
        reg(a, "      1002", "07-31-90", baker, "   2,000.00") + "   2,000.00",
        reg("110- 11-1000-200", "      1003", "07-31-90", federal, "     300.00") + "     300.00",
        at({{1, reg("240- 11-1000-120", "      1004", "07-31-90", federal, "     150.00") + "     150.00"},
            {118, "**VOID**"}}),
        reg("240- 21-3100-210", "      1005", "07-31-90", credit, "      75.25") + "      75.25",
        reg("310- 11-1000-120", " UNWRITTEN", blank8, state, "      40.00"),
        reg(a, " UNWRITTEN", blank8, clark, "      60.00") + "     100.00",
        reg(a, "      1002", "07-31-90", baker, "     100.00") + "     100.00",
        reg("120- 11-2000-200", "      1006", "07-31-90", federal, "      25.00") + "      25.00",
        at({{1, reg(a, "      1007", "07-31-90", clark, "      10.00") + "      10.00"}, {118, "**VOID**"}}),
        "",
        at({{1, "     TOTAL OF VOIDED CHECKS"}, {104, "    -160.00"}}),
    };
}

// The caller supplies the first line because it depends on what came before: a form feed after the
// register, or the printer's opening control strings when the totals begin the report. The title
// is therefore at index 2, where FundTotalsBreakThePage replaces it to change the page number.
std::vector<std::string> fund_heading(const std::string& first) {
    return {
        first,
        "",
        at({{1, "  PAYROLL ACCOUNT LINE ITEM/FUND TRANSFERS FOR JUL"}, {58, district30}, {88, "PAGE  1"}}),
        "",
        at({{1, "ACCOUNT"}, {30, "AMOUNT"}, {45, "FUND TOTALS"}, {65, "FUND NAME"}}),
        at({{1, "-----------------------"}, {30, "-------------"}, {45, "-------------"},
            {65, "--------------------"}}),
    };
}

std::vector<std::string> fund_lines() {
    // Void lines are left out and the rest are added by account. Account 110- 11-1000-120 gets
    // 1,500 + 2,000 + 60 + 100 = 3,660.00, without the void 10.00. Each fund closes with its own
    // total and name, and each group of funds sharing a first digit with another: 3,960.00 +
    // 525.00 = 4,485.00 for 1XX. The void 150.00 is likewise missing from fund 240. A fund without
    // a fund file is still totalled, under UNKNOWN FUND.
    return {
        at({{1, "110- 11-1000-120"}, {30, "     3,660.00"}}),
        at({{1, "110- 11-1000-200"}, {30, "       300.00"}}),
        at({{45, "     3,960.00"}, {65, pad("GENERAL FUND", 20)}}),
        at({{1, "120- 11-2000-120"}, {30, "       500.00"}}),
        at({{1, "120- 11-2000-200"}, {30, "        25.00"}}),
        at({{45, "       525.00"}, {65, pad("SPECIAL REVENUE", 20)}}),
        at({{88, "     4,485.00"}, {108, "1XX  FUND TOTAL"}}),
        at({{1, "240- 21-3100-210"}, {30, "        75.25"}}),
        at({{45, "        75.25"}, {65, pad("FOOD SERVICE", 20)}}),
        at({{88, "        75.25"}, {108, "2XX  FUND TOTAL"}}),
        at({{1, "310- 11-1000-120"}, {30, "        40.00"}}),
        at({{45, "        40.00"}, {65, pad("UNKNOWN FUND", 20)}}),
        at({{88, "        40.00"}, {108, "3XX  FUND TOTAL"}}),
        at({{45, "-------------"}}),
        at({{1, "    GRAND TOTAL"}, {45, "     4,600.25"}}),
    };
}

// As with the fund heading, the caller gives the first line: a form feed after a full register, an
// empty line when only totals are printed. The section counts its own pages from 1, even when the
// fund totals before it ran to a second page.
std::vector<std::string> category_section(const std::string& first) {
    // Deductions are added by category and listed by name, not by payee number: FEDERAL TAX is 300
    // + 25 = 325.00, without the void 150.00. Salary lines go together into PAY CHECKS, 1,500 +
    // 500 + 2,000 + 60 + 100 = 4,160.00. The grand total, 4,160.00 + 440.25 = 4,600.25, must equal
    // that of the fund table, as both add up the same lines.
    return {
        first,
        "",
        at({{1, "  PAYROLL EXPENSE CATEGORY TOTALS FOR JUL"}, {58, district30}, {88, "PAGE  1"}}),
        "",
        at({{1, "EXPENSE"}, {30, "AMOUNT"}}),
        at({{1, "-----------------------"}, {30, "-------------"}}),
        at({{1, credit}, {30, "        75.25"}}),
        at({{1, federal}, {30, "       325.00"}}),
        at({{1, state}, {30, "        40.00"}}),
        "",
        at({{1, "PAY CHECKS"}, {30, "     4,160.00"}}),
        at({{30, "-------------"}}),
        at({{1, "    GRAND TOTAL"}, {30, "     4,600.25"}}),
    };
}

// Each argument must already be a vector, since a bare brace list cannot be deduced for the
// parameter pack; this is why callers spell out std::vector<std::string>{...}.
template <class... V>
std::vector<std::string> join(const V&... parts) {
    // The parts are copied into a fresh vector from left to right, so a caller may assign the
    // result back to one of its own arguments, as the page break test does.
    std::vector<std::string> out;
    (out.insert(out.end(), parts.begin(), parts.end()), ...);
    return out;
}

// What a run leaves behind for the checks. The report and the handed context stay empty when their
// files do not exist, so a test that expects no report has to ask the sandbox whether the file is
// there.
struct Outcome {
    e2e::RunResult result;
    std::vector<std::string> report;
    std::string handed;
};

// The caller must first write the district and any month file into the box. The exit status is
// left for the caller to check, because the fatal ASSERT macros can only be used in a function
// returning void. Entries in extra are passed on to the context builder.
Outcome run_register(const e2e::Sandbox& box, const std::string& keys, std::map<std::string, std::string> extra = {}) {
    // This has to come before the run, since the program ends by handing over to WAGEMNU.
    chk::install_wagemnu(box);
    e2e::RunOptions o;
    o.context_json = chk::context(box, "REGISTER", std::move(extra));
    Outcome r;
    r.result = box.run(e2e::program("CHKBOOK"), keys, o);
    if (box.exists(chk::report_file)) r.report = chk::report_lines(box.read(chk::report_file));
    if (box.exists("handed.json")) r.handed = box.read("handed.json");
    return r;
}

TEST(Register, FullRegisterWithFundAndCategoryTotals) {
    e2e::Sandbox box;
    chk::write_district(box);
    // The file name carries the month: JUL.PAY is what the answer JUL opens, and a month without a
    // file counts as having no expenses.
    box.write("JUL.PAY", chk::month_file(july()));
    // A month typed in small letters; the printer is a disk file, REPORT.TXT offered.
    Outcome r = run_register(box, "jul{Enter}PN{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    ASSERT_NE(r.result.find("exec WAGEMNU"), nullptr);
    // Context values are compared as JSON text, so the quotation marks belong to the expected
    // value.
    EXPECT_EQ(chk::context_member(r.handed, "option_word"), "\"CHKBOOK\"");
    // The fund name lookups step through the school table; the last fund file looked
    // at (for fund 310, found nowhere) is that of the last school.
    EXPECT_EQ(chk::context_member(r.handed, "current_school_code"), "\"H\"");

    // The control strings share the first line, with no line break between them, and the closing
    // string shares the last line with a form feed. Each totals section begins with a form feed of
    // its own.
    auto expected = join(std::vector<std::string>{chk::init + chk::compress_on}, register_heading(), register_lines(),
                         fund_heading("\f"), fund_lines(), category_section("\f"),
                         std::vector<std::string>{chk::compress_off + "\f"});
    chk::expect_lines(expected, r.report);
}

TEST(Register, TotalsOnlyWritesNoRegisterLinesButTheSameTables) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("JUL.PAY", chk::month_file(july()));
    // The small y checks that the totals-only answer, like the month, is taken in either case.
    Outcome r = run_register(box, "JUL{Enter}Py{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    // No form feed before the first page, and the categories go on on the same page.
    auto fund_section = fund_heading(chk::init + chk::compress_on);
    // The total of voided checks belongs to the register part, so it is missing here although the
    // month has void lines.
    auto expected = join(fund_section, fund_lines(), category_section(""),
                         std::vector<std::string>{chk::compress_off + "\f"});
    chk::expect_lines(expected, r.report);
}

TEST(Register, PromptOffersTheCurrentMonthAndRefusesAnUnknownOne) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("APR.PAY", chk::month_file({{.amount = 10, .number = 7}}));
    // XYZ is refused; Enter then keeps the offered APR (today is in April).
    Outcome r = run_register(box, "XYZ{Enter}{Enter}SN{Enter}{Enter}{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const auto& first = r.result.frames.at(0);
    EXPECT_EQ(first.row_text(2), " PAYROLL CHECK REGISTER");
    EXPECT_EQ(first.row_text(4), " Enter the first 3 letters of the month to list  [APR]");
    EXPECT_EQ(first.row, 4);
    // Rows and columns count from 1. Column 50 holds the opening bracket, so the cursor stands on
    // the A of the offered APR.
    EXPECT_EQ(first.col, 51);
    // After XYZ: the refusal, "Try again..." at column 50 below it, and the prompt again.
    const auto& again = r.result.frames.at(4);
    EXPECT_EQ(again.row_text(4), " Enter the first 3 letters of the month to list   XYZ Invalid month.");
    EXPECT_EQ(again.row_text(5), std::string(49, ' ') + "Try again...");
    EXPECT_EQ(again.row_text(7), " Enter the first 3 letters of the month to list  [APR]");
}

TEST(Register, EmptyMonthSaysNoExpensesAndHandsBackWithoutAReport) {
    e2e::Sandbox box;
    chk::write_district(box);
    // No AUG.PAY is written. The first Enter ends the month and the second answers the message,
    // which comes before the printer or screen question.
    Outcome r = run_register(box, "AUG{Enter}{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    // Frame 4 follows the Enter after A, U and G.
    const e2e::Frame& f = r.result.frames.at(4);
    EXPECT_EQ(f.row_text(7), " NO EXPENSES FOR THAT MONTH  Press RETURN to continue...");
    EXPECT_NE(r.result.find("exec WAGEMNU"), nullptr);
    EXPECT_FALSE(box.exists(chk::report_file));
    EXPECT_EQ(chk::context_member(r.handed, "option_word"), "\"CHKBOOK\"");
}

// The operating unit and project reporter parts follow the school record's flags.
TEST(Register, AccountTextFollowsTheSchoolFlags) {
    struct Case {
        std::string ou, pr, account;
    };
    const Case cases[] = {
        {"N", "N", "110- 11-1000-120"},
        {"Y", "N", "110- 11-1000-120-AB1"},
        {"N", "Y", "110- 11-1000-120-07"},
        {"Y", "Y", "110- 11-1000-120-AB1-07"},
    };
    for (const Case& c : cases) {
        // Names the flag pair in a failure message, since all four cases run through the same
        // checks.
        SCOPED_TRACE("flags " + c.ou + c.pr);
        e2e::Sandbox box;
        chk::write_district(box, c.ou, c.pr);
        box.write("JUL.PAY",
                  chk::month_file({{.amount = 12.5, .number = 5, .operating_unit = "AB1", .project_reporter = "07"}}));
        Outcome r = run_register(box, "JUL{Enter}PN{Enter}");
        ASSERT_EQ(r.result.status, 0) << r.result.err;
        // Guards the fixed indexes below, which would otherwise read past the end of a short
        // report.
        ASSERT_GE(r.report.size(), 21u);
        // Index 7 comes after the control line and six heading lines.
        EXPECT_EQ(r.report[7], reg(c.account, "         5", "07-31-90", adams, "      12.50") + "      12.50");
        // The six fund heading lines take indexes 8 to 13 right after the single register line.
        // That leaves no room for the blank line and the total of voided checks, which do not
        // appear in a month without void lines.
        EXPECT_EQ(r.report[14], at({{1, c.account}, {30, "        12.50"}}));
    }
}

TEST(Register, MonthOfSalaryChecksOnlyHasOnlyPayChecksApart) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("JUL.PAY", chk::month_file({{.payee = 1, .amount = 100, .number = 1}, {.payee = 2, .amount = 200, .number = 2}}));
    Outcome r = run_register(box, "JUL{Enter}PY{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    // The last seven lines, from the column headings to the closing control line. The status check
    // above stops the test before a failed run with a short report could make this range invalid.
    std::vector<std::string> tail(r.report.end() - 7, r.report.end());
    // With no deductions the category list is empty, but the blank line before PAY CHECKS stays.
    chk::expect_lines({at({{1, "EXPENSE"}, {30, "AMOUNT"}}), at({{1, "-----------------------"}, {30, "-------------"}}),
                       "", at({{1, "PAY CHECKS"}, {30, "       300.00"}}), at({{30, "-------------"}}),
                       at({{1, "    GRAND TOTAL"}, {30, "       300.00"}}), chk::compress_off + "\f"},
                      tail);
}

// A month whose lines are all void: the account table is empty and the closing fund
// lines stand for an empty fund code.
TEST(Register, AllVoidMonthClosesAnEmptyFund) {
    e2e::Sandbox box;
    chk::write_district(box);
    // The month has a line, so it is not treated as empty as in the test for AUG: the report is
    // printed, with every total at zero.
    box.write("JUL.PAY", chk::month_file({{.amount = 100, .number = 1, .status = "4"}}));
    Outcome r = run_register(box, "JUL{Enter}PY{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    // The group label normally starts with the first digit of the fund, as in 1XX; an empty fund
    // code has none, which leaves XX. In the category section both the PAY CHECKS line and the
    // blank line before it are gone.
    auto expected = join(fund_heading(chk::init + chk::compress_on),
                         std::vector<std::string>{
                             at({{45, "         0.00"}, {65, pad("UNKNOWN FUND", 20)}}),
                             at({{88, "         0.00"}, {108, "XX  FUND TOTAL"}}),
                             at({{45, "-------------"}}),
                             at({{1, "    GRAND TOTAL"}, {45, "         0.00"}}),
                             "",
                             "",
                             at({{1, "  PAYROLL EXPENSE CATEGORY TOTALS FOR JUL"}, {58, district30}, {88, "PAGE  1"}}),
                             "",
                             at({{1, "EXPENSE"}, {30, "AMOUNT"}}),
                             at({{1, "-----------------------"}, {30, "-------------"}}),
                             at({{30, "-------------"}}),
                             at({{1, "    GRAND TOTAL"}, {30, "         0.00"}}),
                             chk::compress_off + "\f",
                         });
    chk::expect_lines(expected, r.report);
}

}  // namespace

namespace {

// A key at a poll pauses the printing: "Now printing." stands on the screen; Esc then
// ends the pause and the register, and the totals are skipped.
TEST(Register, EscDuringTheRegisterLines) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("JUL.PAY", chk::month_file(july()));
    // {Poll 3} holds the next key back until the third time the program looks for one while
    // printing. The x only pauses; Esc is then read by the pause.
    Outcome r = run_register(box, "JUL{Enter}PN{Enter}{Poll 3}x{Esc}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    // The last frame is the hand-over to WAGEMNU, so the pause is the one before it.
    const e2e::Frame& paused = r.result.frames.at(r.result.frames.size() - 2);
    EXPECT_EQ(paused.text_at(12, 25, 29), "Now printing.  Please wait...");
    EXPECT_EQ(paused.row_text(25), std::string(24, ' ') + " Press a key to continue...");
    auto lines = register_lines();
    // The third line stops after its amount: the poll comes before the check total is written, so
    // 1002 has none. Only one empty line precedes the notice here, against two when a finished
    // table line comes before it.
    auto expected = join(std::vector<std::string>{chk::init + chk::compress_on}, register_heading(),
                         std::vector<std::string>{lines[0], lines[1],
                                                  reg("110- 11-1000-120", "      1002", "07-31-90", baker, "   2,000.00"),
                                                  "", "*****  INCOMPLETE REPORT  *****" + chk::compress_off + "\f"});
    chk::expect_lines(expected, r.report);
}

TEST(Register, EscDuringTheFundTotalsSkipsTheCategories) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("JUL.PAY", chk::month_file(july()));
    // Polls 1-11 the register lines, then one per account line.
    Outcome r = run_register(box, "JUL{Enter}PN{Enter}{Poll 13}{Esc}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    auto funds = fund_lines();
    // The second account line is already out when the key is seen, but the total of fund 110 is
    // not. The register above is complete, including its total of voided checks.
    auto expected = join(std::vector<std::string>{chk::init + chk::compress_on}, register_heading(), register_lines(),
                         fund_heading("\f"),
                         std::vector<std::string>{funds[0], funds[1], "", "",
                                                  "*****  INCOMPLETE REPORT  *****" + chk::compress_off + "\f"});
    chk::expect_lines(expected, r.report);
}

TEST(Register, EscDuringTheCategoryTotals) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("JUL.PAY", chk::month_file(july()));
    // Polls 1-11 the register lines, 12-17 the account lines, then the categories.
    Outcome r = run_register(box, "JUL{Enter}PN{Enter}{Poll 19}{Esc}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    auto categories = category_section("\f");
    // The first eight lines are the six of the heading and the two categories printed by then;
    // STATE TAX, PAY CHECKS and the grand total are left out.
    auto expected = join(std::vector<std::string>{chk::init + chk::compress_on}, register_heading(), register_lines(),
                         fund_heading("\f"), fund_lines(),
                         std::vector<std::string>(categories.begin(), categories.begin() + 8),
                         std::vector<std::string>{"", "", "*****  INCOMPLETE REPORT  *****" + chk::compress_off + "\f"});
    chk::expect_lines(expected, r.report);
}

// The account list breaks its page when the line counter passes 58 before a line: 53
// account lines fit below the six heading lines of the first page.
TEST(Register, FundTotalsBreakThePage) {
    e2e::Sandbox box;
    chk::write_district(box);
    std::vector<Line> lines;
    // A different object on each line gives 60 separate accounts, 100 to 159, which stay in order.
    // 100.0 makes the number a double, as a non-constant int inside braces would be a narrowing
    // conversion.
    for (int i = 0; i < 60; ++i) lines.push_back({.amount = 1, .number = 100.0 + i, .object = 100 + i});
    box.write("JUL.PAY", chk::month_file(lines));
    Outcome r = run_register(box, "JUL{Enter}PY{Enter}");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    auto account = [](int i) { return at({{1, "110- 11-1000-" + std::to_string(100 + i)}, {30, "         1.00"}}); };
    std::vector<std::string> expected = fund_heading(chk::init + chk::compress_on);
    // Before the 53rd line the counter is at 6 + 52 = 58, which still fits; before the 54th it is
    // at 59, and a new page starts.
    for (int i = 0; i < 53; ++i) expected.push_back(account(i));
    auto page2 = fund_heading("\f");
    // Index 2 is the title, the one heading line that differs between pages.
    page2[2] = at({{1, "  PAYROLL ACCOUNT LINE ITEM/FUND TRANSFERS FOR JUL"}, {58, district30}, {88, "PAGE  2"}});
    expected = join(expected, page2);
    // The remaining seven accounts. The fund total after them covers both pages, 53 + 7 = 60.00.
    for (int i = 53; i < 60; ++i) expected.push_back(account(i));
    expected = join(expected, std::vector<std::string>{
                                  at({{45, "        60.00"}, {65, pad("GENERAL FUND", 20)}}),
                                  at({{88, "        60.00"}, {108, "1XX  FUND TOTAL"}}),
                                  at({{45, "-------------"}}),
                                  at({{1, "    GRAND TOTAL"}, {45, "        60.00"}}),
                                  "",
                                  "",
                                  at({{1, "  PAYROLL EXPENSE CATEGORY TOTALS FOR JUL"}, {58, district30}, {88, "PAGE  1"}}),
                              });
    // Only the start of the report is compared, up to the category title, so it must be at least
    // that long before the range below is built.
    ASSERT_GE(r.report.size(), expected.size());
    chk::expect_lines(expected, std::vector<std::string>(r.report.begin(), r.report.begin() + expected.size()));
}

// On the screen each totals section waits for RETURN, clears the screen and starts
// with its title.
TEST(Register, OnTheScreenTheSectionsWaitForReturn) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("APR.PAY", chk::month_file({{.amount = 10, .number = 7}}));
    e2e::RunOptions o;
    chk::install_wagemnu(box);
    o.context_json = chk::context(box, "REGISTER");
    o.attrs = true;
    // The first Enter accepts the offered APR. One frame for each of the six waits and one for the
    // hand-over make seven.
    auto r = box.run(e2e::program("CHKBOOK"), "{Enter}SN{Enter}{Enter}{Enter}", o);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.frames.size(), 7u);
    const std::string pause = std::string(16, ' ') + " Press a key to pause or the <Esc> key to quit...";
    EXPECT_EQ(r.frames[1].row_text(8), " Press P for printer or S for screen...");
    EXPECT_EQ(r.frames[2].row_text(11), " Print totals only (Y or N) ?");
    const e2e::Frame& lines = r.frames[3];
    EXPECT_EQ(lines.row_text(1), " PAYROLL CHECK REGISTER FOR APR");
    EXPECT_EQ(lines.row_text(2), "");
    // On the screen the register has no column headings: the lines start on row 3, below the title
    // and a blank row.
    EXPECT_EQ(lines.text_at(3, 1, 16), "110- 11-1000-120");
    EXPECT_EQ(lines.row_text(25), pause);
    const e2e::Frame& funds = r.frames[4];
    EXPECT_EQ(funds.row_text(1), "  PAYROLL ACCOUNT LINE ITEM/FUND TRANSFERS FOR APR");
    EXPECT_EQ(funds.row_text(2), "");
    EXPECT_EQ(funds.row_text(3), at({{1, "110- 11-1000-120"}, {30, "        10.00"}}));
    EXPECT_EQ(funds.row_text(25), pause);
    const e2e::Frame& categories = r.frames[5];
    EXPECT_EQ(categories.row_text(1), "  PAYROLL EXPENSE CATEGORY TOTALS FOR APR");
    EXPECT_EQ(categories.row_text(3), "");
    EXPECT_EQ(categories.row_text(4), at({{1, "PAY CHECKS"}, {30, "        10.00"}}));
    EXPECT_EQ(categories.row_text(5), at({{30, "-------------"}}));
    EXPECT_EQ(categories.row_text(6), at({{1, "    GRAND TOTAL"}, {30, "        10.00"}}));
    EXPECT_EQ(categories.row_text(7), "");
    EXPECT_EQ(categories.row_text(8), "  Press the RETURN key to continue...");
    // The wait prompt comes below the last line printed, so its row depends on the length of the
    // section; the frame's cursor row finds it.
    for (int f : {3, 4}) {
        const e2e::Frame& fr = r.frames[static_cast<std::size_t>(f)];
        EXPECT_EQ(fr.row_text(fr.row), "  Press the RETURN key to continue...") << f;
    }
    // The hand-back starts WAGEMNU on a cleared screen.
    const e2e::Frame& exec = r.frames[6];
    EXPECT_EQ(exec.why, "exec WAGEMNU");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(exec.row_text(row), "") << row;
    EXPECT_FALSE(box.exists(chk::report_file));
}

// The warnings stand in color_warning (79 in the test context), the rest in
// color_normal (7).
TEST(Register, WarningsInTheWarningColour) {
    e2e::Sandbox box;
    chk::write_district(box);
    chk::install_wagemnu(box);
    e2e::RunOptions o;
    o.context_json = chk::context(box, "REGISTER");
    o.attrs = true;
    // After the refusal the prompt is asked again three rows lower, on row 7 instead of 4, so the
    // message for the empty month is on row 10 here and on row 7 in the test without a refusal.
    auto r = box.run(e2e::program("CHKBOOK"), "XYZ{Enter}AUG{Enter}{Enter}", o);
    ASSERT_EQ(r.status, 0) << r.err;
    const e2e::Frame& refused = r.frames.at(4);
    EXPECT_EQ(refused.attr_at(4, 55), 79);   // " Invalid month. "
    EXPECT_EQ(refused.attr_at(5, 50), 7);    // "Try again..."
    // Frames 1 to 4 follow XYZ and Enter, 5 to 8 follow AUG and Enter.
    const e2e::Frame& empty = r.frames.at(8);
    EXPECT_EQ(empty.text_at(10, 1, 28), " NO EXPENSES FOR THAT MONTH ");
    EXPECT_EQ(empty.attr_at(10, 2), 79);
    EXPECT_EQ(empty.attr_at(10, 30), 7);     // " Press RETURN to continue..."
}

}  // namespace

namespace {

// A printer that needs no compressed print gets neither control string; a printer
// named by a path gets the report as a disk file would, without the file prompt.
TEST(Register, PrinterSettings) {
    e2e::Sandbox box;
    chk::write_district(box);
    box.write("JUL.PAY", chk::month_file({{.amount = 12.5, .number = 5}}));
    chk::install_wagemnu(box);
    e2e::RunOptions o;
    o.context_json = chk::context(box, "REGISTER",
                                  {{"printer_compress", "\"Y\""}, {"printer_device", "\"" + box.file("LPT.OUT") + "\""}});
    // The keys end at Y: there is no file name to confirm, so the Enter used by the other disk
    // reports would have nothing to answer.
    auto r = box.run(e2e::program("CHKBOOK"), "JUL{Enter}PY", o);
    ASSERT_EQ(r.status, 0) << r.err;
    auto report = chk::report_lines(box.read("LPT.OUT"));
    ASSERT_GE(report.size(), 3u);
    // Only the compression strings are dropped: the first line still holds the printer's initial
    // string and the last one the form feed.
    EXPECT_EQ(report.front(), chk::init);
    EXPECT_EQ(report[2], at({{1, "  PAYROLL ACCOUNT LINE ITEM/FUND TRANSFERS FOR JUL"}, {58, district30}, {88, "PAGE  1"}}));
    EXPECT_EQ(report.back(), "\f");
    EXPECT_FALSE(box.exists(chk::report_file));
}

}  // namespace
