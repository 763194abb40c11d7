// Manual check entry end to end: the screens as the operator sees them, the lines
// appended to the month check file (compared byte for byte), and the register showing
// an entered line as unwritten.
#include <gtest/gtest.h>

#include "tests/e2e/checkbook_jobs/jobs_fixtures.h"

namespace {

using chk::at;
using chk::Line;
using chk::pad;

const std::string blank8(8, ' ');

void write_budget(const e2e::Sandbox& box) {
    box.write("BUDGET", jobs::budget_file({{110, 11, 1000, 120, "E"}, {240, 21, 3100, 210, "H"}}));
}

// Two checks into October, with operating unit and project reporter asked. The keys
// of each step are kept apart so that the frame at each step can be found.
struct TwoChecks {
    std::string opening = "Y";
    std::string month = "oct{Enter}";
    std::string date = "10-15-90{Enter}";
    // Check 1: X refused, S; employees 0 and 4 refused, 2 taken; amount; the date kept;
    // the account with an operating unit and project reporter BUDGET knows nothing of.
    std::string type = "X{Enter}S{Enter}";
    std::string payee = "0{Enter}4{Enter}2{Enter}";
    std::string rest = "1234.5{Enter}{Enter}110{Enter}11{Enter}1000{Enter}120{Enter}zzz{Enter}qq{Enter}";
    // Item 1 again keeping S (item 2 is not asked), then changed to D: item 2 again for
    // a deduction, category 4 refused, 3 taken; 0 ends the changes.
    std::string keep_type = "1{Enter}{Enter}";
    std::string change_type = "1{Enter}D{Enter}";
    std::string category = "4{Enter}3{Enter}{Enter}";
    std::string another = "Y";
    // Check 2: the account of check 1 is offered and kept field by field.
    std::string second = "S{Enter}1{Enter}60{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}";
    std::string done = "N";

    std::string upto_type() const { return opening + month + date; }
    std::string upto_payee() const { return upto_type() + type; }
    std::string upto_keep() const { return upto_payee() + payee + rest; }
    std::string upto_change() const { return upto_keep() + keep_type; }
    std::string upto_category() const { return upto_change() + change_type; }
    std::string upto_second() const { return upto_category() + category + another; }
    std::string all() const { return upto_second() + second + done; }
};

std::vector<Line> october() {
    return {
        {.kind = "D", .payee = 3, .amount = 1234.5, .number = 0, .status = "1", .expense = "10-15-90", .fund = 110,
         .program = 11, .function = 1000, .object = 120, .operating_unit = "ZZZ", .project_reporter = "QQ"},
        {.kind = "S", .payee = 1, .amount = 60, .number = 0, .status = "1", .expense = "10-15-90", .fund = 110,
         .program = 11, .function = 1000, .object = 120, .operating_unit = "ZZZ", .project_reporter = "QQ"},
    };
}

const e2e::Frame& frame(const jobs::Outcome& r, const std::string& keys_before) {
    return r.result.frames.at(jobs::key_count(keys_before));
}

TEST(ManualEntry, TwoChecksAreAppendedAsUnwrittenLines) {
    e2e::Sandbox box;
    chk::write_district(box, "Y", "Y");
    write_budget(box);
    TwoChecks k;
    jobs::Outcome r = jobs::run(box, "ENTER", k.all());
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    jobs::expect_file(box, "OCT.PAY", chk::month_file(october()));
    ASSERT_NE(r.result.find("exec WAGEMNU"), nullptr);
    EXPECT_EQ(chk::context_member(r.handed, "option_word"), "\"CHKBOOK\"");

    // The opening text and question.
    const e2e::Frame& open = r.result.frames.at(0);
    const std::vector<std::string> opening = {
        " This option allows you to manually enter payroll checks to be",
        " written later.  Entries here can be used to allow for writing",
        " another check after a check has been voided.",
        "",
        " You will have to make any necessary changes in the Budget",
        " Journal if entering a check here changes the amount that should",
        " have been transferred.",
        "",
        " Do you want to enter checks (Y or N) ?",
    };
    for (std::size_t i = 0; i < opening.size(); ++i) EXPECT_EQ(open.row_text(static_cast<int>(i) + 1), opening[i]);
    EXPECT_TRUE(open.cursor_on);

    // Month and date, the current month and today offered.
    const e2e::Frame& month = frame(r, k.opening);
    EXPECT_EQ(month.row_text(11), " Enter checks for the month of  [APR]");
    EXPECT_EQ(month.col, 34);
    const e2e::Frame& date = frame(r, k.opening + k.month);
    EXPECT_EQ(date.row_text(11), " Enter checks for the month of   OCT");
    EXPECT_EQ(date.row_text(13), " Enter the date for the expenses [04-02-91]");
    EXPECT_EQ(date.col, 35);

    // The form of the first check: the date for the expenses offered, the account
    // parts of the run's start (fund 0 is not shown).
    const e2e::Frame& form = frame(r, k.upto_type());
    const std::vector<std::string> rows = {
        "",
        " ENTERING A CHECK",
        "",
        " 1. Type of expense ............[ ]  (S=Salary, D=Deduction)",
        " 2. To whom ....................",
        " 3. Amount of expense ..........",
        " 4. Date of expense ............ 10-15-90",
        " 5. Account number",
        "        Fund ...................",
        "        Program ................ 0",
        "        Function ............... 0",
        "        Object ................. 0",
        "        Operating Unit .........",
        "        Project Reporter .......",
    };
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(form.row_text(static_cast<int>(i) + 1), rows[i]) << "row " << i + 1;
    EXPECT_EQ(form.attr_at(4, 1), 7);
    EXPECT_EQ(form.attr_at(7, 34), 15);

    // Item 2 follows the type at once, with its question on row 21.
    const e2e::Frame& payee = frame(r, k.upto_payee());
    EXPECT_EQ(payee.row, 5);
    EXPECT_EQ(payee.col, 34);
    EXPECT_EQ(payee.row_text(21), " Enter the number of the Employee");
    EXPECT_EQ(payee.attr_at(21, 2), 15);
    // 0 and 4 were asked again without a message; 2 shows the employee's name.
    for (std::size_t i = 1; i <= 2; ++i) {
        const e2e::Frame& again = r.result.frames.at(jobs::key_count(k.upto_payee()) + 2 * i);
        EXPECT_EQ(again.row, 5);
        EXPECT_EQ(again.col, 34);
        EXPECT_EQ(again.row_text(25), "");
    }
    const e2e::Frame& amount = frame(r, k.upto_payee() + k.payee);
    EXPECT_EQ(amount.row_text(5), " 2. To whom .................... 2     BAKER, MARY");
    EXPECT_EQ(amount.row_text(21), "");
    EXPECT_EQ(amount.row, 6);

    // The change question; keeping S leads straight back to it.
    const e2e::Frame& change = frame(r, k.upto_keep());
    EXPECT_EQ(change.row_text(18), " Enter the number of the item to change (0=Quit)  [0]");
    EXPECT_EQ(change.row_text(13), "        Operating Unit ......... ZZZ");
    EXPECT_EQ(change.row_text(14), "        Project Reporter ....... QQ");
    const e2e::Frame& kept = frame(r, k.upto_change());
    EXPECT_EQ(kept.row, 18);
    EXPECT_EQ(kept.col, 52);
    // D instead of S asks item 2 again, now for a deduction category.
    const e2e::Frame& category = frame(r, k.upto_category());
    EXPECT_EQ(category.row, 5);
    EXPECT_EQ(category.row_text(21), " Enter the number of the Deduction");
    const e2e::Frame& named = r.result.frames.at(jobs::key_count(k.upto_category()) + 4);
    EXPECT_EQ(named.row_text(5), " 2. To whom .................... 3     CREDIT UNION");

    // The second check offers the first one's account; the type starts blank.
    const e2e::Frame& again = frame(r, k.upto_second());
    EXPECT_EQ(again.row_text(4), " 1. Type of expense ............[ ]  (S=Salary, D=Deduction)");
    EXPECT_EQ(again.row_text(5), " 2. To whom ....................");
    EXPECT_EQ(again.row_text(9), "        Fund ................... 110");
    EXPECT_EQ(again.row_text(10), "        Program ................ 11");
    EXPECT_EQ(again.row_text(11), "        Function ............... 1000");
    EXPECT_EQ(again.row_text(12), "        Object ................. 120");
    EXPECT_EQ(again.row_text(13), "        Operating Unit ......... ZZZ");
    EXPECT_EQ(again.row_text(14), "        Project Reporter ....... QQ");
    const e2e::Frame& last = frame(r, k.upto_second() + k.second);
    EXPECT_TRUE(last.row_text(last.row).ends_with(" Do you want to enter another check (Y or N) ?")) << last.row_text(last.row);

    // The register shows the entered lines as unwritten, with no date written.
    jobs::Outcome reg = jobs::run(box, "REGISTER", "OCT{Enter}PN{Enter}", {}, false);
    ASSERT_EQ(reg.result.status, 0) << reg.result.err;
    ASSERT_GE(reg.report.size(), 9u);
    const std::string account = "110- 11-1000-120-ZZZ-QQ";
    EXPECT_EQ(reg.report[7], at({{1, account}, {28, " UNWRITTEN"}, {41, blank8}, {52, pad("CREDIT UNION", 20)},
                                 {80, "10-15-90"}, {90, "   1,234.50"}, {101, "   "}}));
    EXPECT_EQ(reg.report[8], at({{1, account}, {28, " UNWRITTEN"}, {41, blank8}, {52, pad("ADAMS, JOHN", 25)},
                                 {80, "10-15-90"}, {90, "      60.00"}, {101, "   "}, {104, "   1,294.50"}}));
}

TEST(ManualEntry, AnInvalidAccountAbandonedWithNStoresNothing) {
    e2e::Sandbox box;
    chk::write_district(box);
    write_budget(box);
    const std::string month = "YXYZ{Enter}{Enter}{Enter}";
    const std::string items = "S{Enter}1{Enter}10{Enter}{Enter}";
    const std::string account = "999{Enter}11{Enter}1000{Enter}120{Enter}";
    // X is ignored at the question; Y asks the account again, which stays invalid; N.
    const std::string keys = month + items + account + "XY" + "{Enter}{Enter}{Enter}{Enter}" + "n" + "N";
    jobs::Outcome r = jobs::run(box, "ENTER", keys);
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    jobs::expect_file(box, "APR.PAY", "");

    // An unknown month is refused below the prompt, which is asked again.
    const e2e::Frame& refused = frame(r, "YXYZ{Enter}");
    EXPECT_EQ(refused.row_text(11), " Enter checks for the month of   XYZ Invalid month.");
    EXPECT_EQ(refused.attr_at(11, 38), 79);
    EXPECT_EQ(refused.row_text(12), std::string(44, ' ') + "Try again...");
    EXPECT_EQ(refused.row_text(15), " Enter checks for the month of  [APR]");

    const e2e::Frame& invalid = frame(r, month + items + account);
    EXPECT_EQ(invalid.row_text(21), " INVALID ACCOUNT NUMBER");
    EXPECT_EQ(invalid.attr_at(21, 2), 79);
    EXPECT_EQ(invalid.row_text(22), " Do you want to try again (Y or N) ?");
    EXPECT_EQ(invalid.attr_at(22, 2), 7);
    // After Y: the question is gone, the account is asked again from the fund on, with
    // what was typed still in the fields.
    const e2e::Frame& retry = frame(r, month + items + account + "XY");
    EXPECT_EQ(retry.row, 9);
    EXPECT_EQ(retry.col, 34);
    EXPECT_EQ(retry.row_text(22), "");
    EXPECT_EQ(retry.row_text(10), "        Program ................ 11");
    // After N no change question: straight to the question about another check.
    const e2e::Frame& after = frame(r, month + items + account + "XY{Enter}{Enter}{Enter}{Enter}n");
    EXPECT_TRUE(after.row_text(after.row).ends_with(" Do you want to enter another check (Y or N) ?"));
    EXPECT_EQ(jobs::first_frame(r.result, [](const e2e::Frame& f) { return f.row == 18 && f.col == 52; }), nullptr);
    ASSERT_NE(r.result.find("exec WAGEMNU"), nullptr);
}

TEST(ManualEntry, AccountAcceptedOnFundProgramFunctionAndObjectAlone) {
    // BUDGET has 240-21-3100-210 for school H only; any operating unit and project
    // reporter are taken with it.
    struct Case {
        std::string operating_unit, project_reporter;
    };
    for (const Case& c : {Case{"AAA", "01"}, Case{"   ", "  "}, Case{"999", "ZZ"}}) {
        SCOPED_TRACE(c.operating_unit + c.project_reporter);
        e2e::Sandbox box;
        chk::write_district(box, "Y", "Y");
        write_budget(box);
        const std::string keys = "YJUL{Enter}07-20-90{Enter}D{Enter}1{Enter}5{Enter}{Enter}240{Enter}21{Enter}3100{Enter}210{Enter}" +
                                 c.operating_unit + "{Enter}" + c.project_reporter + "{Enter}{Enter}N";
        jobs::Outcome r = jobs::run(box, "ENTER", keys);
        ASSERT_EQ(r.result.status, 0) << r.result.err;
        jobs::expect_file(box, "JUL.PAY",
                          chk::month_file({{.kind = "D", .payee = 1, .amount = 5, .number = 0, .status = "1",
                                            .expense = "07-20-90", .fund = 240, .program = 21, .function = 3100,
                                            .object = 210, .operating_unit = c.operating_unit,
                                            .project_reporter = c.project_reporter}}));
    }
}

TEST(ManualEntry, NoAtTheFirstQuestionHandsBack) {
    e2e::Sandbox box;
    chk::write_district(box);
    write_budget(box);
    jobs::Outcome r = jobs::run(box, "ENTER", "xN");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    ASSERT_NE(r.result.find("exec WAGEMNU"), nullptr);
    EXPECT_EQ(r.result.frames.size(), 3u);  // two keys waited for, then the hand-over
    EXPECT_FALSE(box.exists("APR.PAY"));
}

}  // namespace
