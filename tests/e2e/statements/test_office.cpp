// The business office withholding copy and its period totals end to end.
#include <gtest/gtest.h>

#include "tests/e2e/statements/fixture.h"

using namespace stubprt_test;

namespace {

std::string stubprt() { return e2e::program("STUBPRT"); }
// Used as a piece of a line: the form feed comes without a line end, so the next text follows it
// on the same line.
const std::string ff = "\f";

AccountKey account(int fund, int program, int function, int object) {
    return {static_cast<std::int16_t>(fund), static_cast<std::int16_t>(program), static_cast<std::int16_t>(function),
            static_cast<std::int16_t>(object)};
}

// Right-aligns an amount's text in `width` characters, as a picture of that width does.
std::string right(std::string_view text, std::size_t width) { return pad("", width - text.size()) + std::string(text); }
// "##,###.##"
std::string a9(std::string_view text) { return right(text, 9); }
// "####,###.##"
std::string a11(std::string_view text) { return right(text, 11); }

// The amounts are 11 wide and start at 25, 38 and 51, which leaves two blanks between them and
// puts them under the dashes of the page heading. A name longer than 20 characters is cut.
std::string category_line(std::string_view name, std::string_view employee, std::string_view employer,
                          std::string_view total) {
    return Line(pad(name, 20)).at(25, a11(employee)).at(38, a11(employer)).at(51, a11(total));
}

// The whole page of one school or of the totals. The amounts are passed as finished texts and
// nothing is added up here, so a caller has to keep them consistent: net is gross less the
// employee's deductions, as in 2,000.00 - 350.00 = 1,650.00. The date is `today` of context().
std::vector<std::string> deduction_page(const std::string& title, const std::vector<std::string>& categories,
                                        std::string_view employee, std::string_view employer, std::string_view total,
                                        std::string_view gross, std::string_view net) {
    // Eight lines before the first category; the Esc test cuts the page at that count. The empty
    // first line is the one that takes the form feed in continue_after.
    std::vector<std::string> out{
        "",
        "DEDUCTIONS TOTALS FOR THE PERIOD ENDING 07-31-91",
        "",
        "",
        title,
        "",
        "DEDUCTION CATAEGORY     EMPLOYEE     EMPLOYER     TOTAL",
        "----------------------  -----------  -----------  -----------",
    };
    append(out, categories);
    append(out, {Line().at(25, "-----------  -----------  -----------"),
                 Line().at(25, a11(employee)).at(38, a11(employer)).at(51, a11(total)), "", "",
                 "TOTAL GROSS WAGES:  " + a11(gross), "TOTAL NET WAGES:    " + a11(net)});
    return out;
}

// Joins report pieces that a form feed separates: the form feed ends no line.
void then_form_feed(std::vector<std::string>& lines) { lines.push_back(ff); }
// Undoes the split at a form feed: the last line of `lines` is taken off and put in front of the
// first line of `more`, so "\f" and "" become one line "\f". Neither list may be empty. For a
// first line with text the result is the form feed followed by that text.
void continue_after(std::vector<std::string>& lines, const std::vector<std::string>& more) {
    std::string head = lines.back();
    lines.pop_back();
    std::vector<std::string> m = more;
    m.front() = head + m.front();
    append(lines, m);
}

// Two schools, an operating unit on the labels. ADAMS is paid from both schools; one
// employer share goes to the other school, one deduction has only an employer share,
// one has no amounts. BAKER is not active. CARTER's account is in a school of no entry
// of the school table. DAVIS has no pay this period.
District two_school_district() {
    District d;
    // Lets the label of a pay account carry its unit, as in 11-100-2130-610-01.
    d.operating_unit_flag = "Y";
    d.categories = {"FEDERAL INCOME TAX", "TEACHERS RETIREMENT", "HEALTH INSURANCE"};
    PayAccount a1{account(11, 100, 2130, 610), "E", 2000.00};
    a1.operating_unit = "01";
    // The second deduction charges its 180.00 to school H although the pay is in E, so the two
    // amounts of one deduction end up on different school pages. The third has no amounts and gets
    // no line on the copy.
    a1.deductions = {{1, 200.00, 0, 0, account(11, 100, 2130, 610), "E"},
                     {2, 150.00, 0, 180.00, account(11, 100, 2130, 610), "H"},
                     {3, 0, 0, 0, account(11, 100, 2130, 610), "E"}};
    PayAccount a2{account(11, 100, 1000, 610), "H", 500.00};
    a2.operating_unit = "02";
    // Explicit slot 4 with slots 1 to 3 left unused: the reader must go on past empty slots to
    // find it.
    a2.deductions = {{3, 0, 0, 45.00, account(11, 100, 1000, 620), "H", 4}};
    // School "X" has no entry in the school table, so this account tests what happens to wages and
    // deductions that belong to no school page.
    PayAccount c1{account(11, 100, 2130, 610), "X", 1000.00};
    c1.operating_unit = "01";
    c1.deductions = {{1, 100.00, 0, 0, account(11, 100, 2130, 610), "E"}};
    PayAccount unpaid{account(11, 100, 2130, 610), "E", 0};
    // Pay posted for month 1 but no monthly pay: past pay alone does not bring DAVIS onto the
    // report.
    unpaid.posted[0] = 900.00;
    // The order gives the numbers: ADAMS 1, BAKER 2, CARTER 3, DAVIS 4. BAKER shares a1 with
    // ADAMS, so any of his pay slipping into the run for all employees would raise the totals.
    d.employees = {{"ADAMS, JOHN", "A", {a1, a2}},
                   {"BAKER, TOM", "I", {a1}},
                   {"CARTER, AMY", "A", {c1}},
                   {"DAVIS, PAT", "A", {unpaid}}};
    return d;
}

// ADAMS with both accounts. The first nets 2,000.00 - 350.00 = 1,650.00; the employer's 180.00 is
// listed but not taken off. The totals add the accounts: 2,500.00 of wages, 350.00 and 180.00 +
// 45.00 = 225.00 of deductions, 2,150.00 net. The second account shows that a deduction with just
// an employer share still gets a line. The first ten lines cover the heading and the first
// account, which BAKER's copy relies on.
std::vector<std::string> adams_copy() {
    return {
        "** 1 **   " + pad("ADAMS, JOHN", 25) + "  FOR THE PERIOD ENDING 07-31-91",
        "",
        "  ACCOUNT:  11-100-2130-610-01 E",
        "  WAGES        2,000.00",
        "  DEDUCTION LIST             Employee     Employer",
        "   FEDERAL INCOME TAX      " + a9("200.00") + "    " + a9("0.00"),
        "   TEACHERS RETIREMENT     " + a9("150.00") + "    " + a9("180.00"),
        "  DEDUCTION SUB-TOTALS     " + a9("350.00") + "    " + a9("180.00"),
        "  NET WAGES   " + a9("1,650.00"),
        "",
        "  ACCOUNT:  11-100-1000-610-02 H",
        "  WAGES       " + a9("500.00"),
        "  DEDUCTION LIST             Employee     Employer",
        "   HEALTH INSURANCE        " + a9("0.00") + "    " + a9("45.00"),
        "  DEDUCTION SUB-TOTALS     " + a9("0.00") + "    " + a9("45.00"),
        "  NET WAGES   " + a9("500.00"),
        "",
        "TOTAL WAGES        " + a9("2,500.00"),
        "TOTAL DEDUCTIONS           " + a9("350.00") + "    " + a9("225.00"),
        "TOTAL NET WAGES    " + a9("2,150.00"),
        "", "", "", "",
    };
}

// The number is 3 although this is the second copy printed: it is the record number, not a running
// count. The unknown school changes nothing on the copy itself.
std::vector<std::string> carter_copy() {
    return {
        "** 3 **   " + pad("CARTER, AMY", 25) + "  FOR THE PERIOD ENDING 07-31-91",
        "",
        "  ACCOUNT:  11-100-2130-610-01 X",
        "  WAGES        1,000.00",
        "  DEDUCTION LIST             Employee     Employer",
        "   FEDERAL INCOME TAX      " + a9("100.00") + "    " + a9("0.00"),
        "  DEDUCTION SUB-TOTALS     " + a9("100.00") + "    " + a9("0.00"),
        "  NET WAGES   " + a9("900.00"),
        "",
        "TOTAL WAGES        " + a9("1,000.00"),
        "TOTAL DEDUCTIONS           " + a9("100.00") + "    " + a9("0.00"),
        "TOTAL NET WAGES    " + a9("900.00"),
        "", "", "", "",
    };
}

// Starts with an empty line for the same reason as a deduction page: the form feed before it is
// joined to that line.
std::vector<std::string> expense_heading() {
    return {"", " PAYROLL EXPENSE TOTALS BY ACCOUNT FOR THE PERIOD ENDING 07-31-91", "",
            " ACCOUNT                     EXPENSE", " -----------------------     ----------"};
}

// The callers' texts start with a blank of their own, so the account begins in column 3. The
// amount ends in column 39.
std::string expense_line(std::string_view account_text, std::string_view amount) {
    return Line(" " + std::string(account_text)).at(29, a11(amount));
}

// Two columns wider to the left than an expense line's amount, so that both end in column 39.
std::string expense_total(std::string_view amount) { return Line().at(27, right(amount, 13)); }

}  // namespace

// Copies, expenses by account, a page for each of the two schools and a totals page, with a form
// feed after the copies and after each page. BAKER and DAVIS have no copy and add nothing to the
// totals.
TEST(OfficeCopy, TwoSchoolsWithTheirTotalsPages) {
    e2e::Sandbox box;
    write_district(box, two_school_district());
    e2e::RunOptions o;
    o.context_json = context();
    // E picks the withholding copy, 1 all employees, and Z leaves for the menu.
    auto r = box.run(stubprt(), "{Enter}E{Enter}1Z", o);
    // Without the return to the menu the report may be cut short, so the test stops here and shows
    // the program's error output instead of a long list of differing lines.
    ASSERT_NE(r.find("exec WAGEMNU"), nullptr) << r.err;

    std::vector<std::string> expected = adams_copy();
    // The printer's start text is written with no line end, so it shares the line with the first
    // heading.
    expected.front() = "<INIT>" + expected.front();
    append(expected, carter_copy());
    then_form_feed(expected);
    // The pay account's label carries the operating unit, the employer share's does
    // not: the same budget account gives two entries. Texts sort as texts.
    std::vector<std::string> expenses = expense_heading();
    // 3,000.00 is the first account of ADAMS and the one of CARTER, which have the same label
    // though their schools differ: 2,000.00 + 1,000.00. The employer shares stand apart as 45.00
    // and 180.00. The total is 500.00 + 45.00 + 180.00 + 3,000.00 = 3,725.00.
    append(expenses, {
                         expense_line(" 11-100-1000-610-02", "500.00"),
                         expense_line(" 11-100-1000-620", "45.00"),
                         expense_line(" 11-100-2130-610", "180.00"),
                         expense_line(" 11-100-2130-610-01", "3,000.00"),
                         "                          -------------",
                         expense_total("3,725.00"),
                     });
    continue_after(expected, expenses);
    then_form_feed(expected);
    // The employee's side follows the school of the pay account. The employer column is empty of
    // amounts because the 180.00 went to school H. HEALTH INSURANCE is listed with zeros: unlike
    // the copies, these pages show a category without amounts.
    continue_after(expected, deduction_page("LAKEVIEW ELEMENTARY",
                                            {category_line("FEDERAL INCOME TAX", "200.00", "0.00", "200.00"),
                                             category_line("TEACHERS RETIREMENT", "150.00", "0.00", "150.00"),
                                             category_line("HEALTH INSURANCE", "0.00", "0.00", "0.00")},
                                            "350.00", "0.00", "350.00", "2,000.00", "1,650.00"));
    then_form_feed(expected);
    // The employer's side follows the school of the employer account: 180.00 from the pay in E and
    // 45.00 from the pay in H give 225.00. Net equals gross, since employer shares do not reduce
    // wages.
    continue_after(expected, deduction_page("LAKEVIEW HIGH",
                                            {category_line("FEDERAL INCOME TAX", "0.00", "0.00", "0.00"),
                                             category_line("TEACHERS RETIREMENT", "0.00", "180.00", "180.00"),
                                             category_line("HEALTH INSURANCE", "0.00", "45.00", "45.00")},
                                            "0.00", "225.00", "225.00", "500.00", "500.00"));
    // The totals page is more than the sum of the two school pages: 350.00 + 0.00 + 100.00 of
    // CARTER = 450.00 of employee deductions, and 2,000.00 + 500.00 + 1,000.00 = 3,500.00 of
    // wages, which leaves 3,050.00 net.
    then_form_feed(expected);
    // All schools together, with CARTER's account of school "X" in the totals column:
    // its deduction in the category line, its wages in the wage lines.
    continue_after(expected, deduction_page("TOTALS",
                                            {category_line("FEDERAL INCOME TAX", "300.00", "0.00", "300.00"),
                                             category_line("TEACHERS RETIREMENT", "150.00", "180.00", "330.00"),
                                             category_line("HEALTH INSURANCE", "0.00", "45.00", "45.00")},
                                            "450.00", "225.00", "675.00", "3,500.00", "3,050.00"));
    // The last page is followed by a form feed too, which stands as a line of its own because
    // nothing comes after it.
    then_form_feed(expected);
    expect_lines(expected, box.read("REPORT.TXT"));
}

// The same employees with a school count of 1 and no units on the labels. After the expenses there
// is one school page and no totals page, and a single copy requested in the same run goes on in
// the same file.
TEST(OfficeCopy, OneSchoolWithoutOperatingUnitsAndASingleEmployee) {
    District d = two_school_district();
    // The pay accounts keep their units 01 and 02; the flag alone takes them off the labels.
    d.operating_unit_flag = "N";
    e2e::Sandbox box;
    write_district(box, d);
    e2e::RunOptions o;
    o.context_json = one_school_context();
    // The all-employees run, then the single copy of BAKER, who is not active (7 is no
    // employee first).
    auto r = box.run(stubprt(), "{Enter}E{Enter}1E27{Enter}2{Enter}Z", o);
    ASSERT_NE(r.find("exec WAGEMNU"), nullptr) << r.err;

    // Turns "-610-01 E" into "-610 E": the search includes the blank after the unit, but just
    // three characters are erased, so the blank before the school stays. Lines that do not start
    // with the account heading are left alone.
    auto without_unit = [](std::vector<std::string> copy) {
        for (auto& l : copy) {
            for (std::string unit : {"-01 ", "-02 "})
                if (auto at = l.find(unit); l.rfind("  ACCOUNT:", 0) == 0 && at != std::string::npos) l.erase(at, 3);
        }
        return copy;
    };
    std::vector<std::string> expected = without_unit(adams_copy());
    expected.front() = "<INIT>" + expected.front();
    // With one school, H and X are both schools of no entry: their employee deductions
    // go to the totals column, which has no page of its own.
    append(expected, without_unit(carter_copy()));
    then_form_feed(expected);
    // Without the unit the pay and the employer share have the same label and become one entry:
    // 2,000.00 + 1,000.00 + 180.00 = 3,180.00. The shares of school H are still here, because
    // expenses go by account and not by school, and the total remains 3,725.00.
    std::vector<std::string> expenses = expense_heading();
    append(expenses, {
                         expense_line(" 11-100-1000-610", "500.00"),
                         expense_line(" 11-100-1000-620", "45.00"),
                         expense_line(" 11-100-2130-610", "3,180.00"),
                         "                          -------------",
                         expense_total("3,725.00"),
                     });
    continue_after(expected, expenses);
    then_form_feed(expected);
    // The same page as with two schools: what belongs to H and X is not moved to the one school
    // that has a page.
    continue_after(expected, deduction_page("LAKEVIEW ELEMENTARY",
                                            {category_line("FEDERAL INCOME TAX", "200.00", "0.00", "200.00"),
                                             category_line("TEACHERS RETIREMENT", "150.00", "0.00", "150.00"),
                                             category_line("HEALTH INSURANCE", "0.00", "0.00", "0.00")},
                                            "350.00", "0.00", "350.00", "2,000.00", "1,650.00"));
    then_form_feed(expected);
    // BAKER's single copy: printed though not active, no form feed, no totals.
    std::vector<std::string> baker = without_unit(adams_copy());
    // Keeps the heading and the first account of ADAMS, up to the empty line after its net wages.
    // BAKER has the same account, so just the heading and the totals are replaced.
    baker.resize(10);
    baker.front() = "** 2 **   " + pad("BAKER, TOM", 25) + "  FOR THE PERIOD ENDING 07-31-91";
    // Totals of one account repeat its sub-totals; the 45.00 and 500.00 of the second account of
    // ADAMS are not in them.
    append(baker, {"TOTAL WAGES        " + a9("2,000.00"),
                   "TOTAL DEDUCTIONS           " + a9("350.00") + "    " + a9("180.00"),
                   "TOTAL NET WAGES    " + a9("1,650.00"), "", "", "", ""});
    // A new report starts with the printer's start text again, here right after the form feed that
    // ended the school page.
    baker.front() = "<INIT>" + baker.front();
    continue_after(expected, baker);
    expect_lines(expected, box.read("REPORT.TXT"));

    // The message for employee 7 is on the screen just until the next answer, so all recorded
    // frames are searched, at the start of each of the 24 rows.
    bool invalid_shown = false;
    for (const auto& f : r.frames)
        for (int row = 1; row <= 24; ++row)
            if (f.text_at(row, 1, 16) == " INVALID NUMBER ") invalid_shown = true;
    EXPECT_TRUE(invalid_shown);
}

// The copy and the expense page come out whole; the school page stops after its first category
// with the incomplete mark, and no further page follows. One employee with one account and one
// deduction keeps the count of keyboard polls small. A change in where the program polls moves the
// Esc, and the number in the script has to be counted again.
TEST(OfficeCopy, EscInTheMiddleOfTheTotalsEndsTheRun) {
    District d;
    // Two categories, so that there is a second one the Esc can keep off the page.
    d.categories = {"FEDERAL INCOME TAX", "TEACHERS RETIREMENT"};
    PayAccount a{account(11, 100, 2130, 610), "E", 1000.00};
    a.deductions = {{1, 100.00, 0, 0, account(11, 100, 2130, 610), "E"}};
    d.employees = {{"ADAMS, JOHN", "A", {a}}};
    e2e::Sandbox box;
    write_district(box, d);
    e2e::RunOptions o;
    o.context_json = context();
    // Keyboard polls after "1": ten for the first pass over the pay-account slots,
    // fifteen for the deduction slots, one after the account, one after the record, one
    // after the only expense line, one after the first category of the first school
    // page: the Esc waits at that 29th poll.
    auto r = box.run(stubprt(), "{Enter}E{Enter}1{Poll 29}{Esc}Z", o);
    ASSERT_NE(r.find("exec WAGEMNU"), nullptr) << r.err;

    std::vector<std::string> expected{
        "<INIT>** 1 **   " + pad("ADAMS, JOHN", 25) + "  FOR THE PERIOD ENDING 07-31-91",
        "",
        "  ACCOUNT:  11-100-2130-610 E",
        "  WAGES        1,000.00",
        "  DEDUCTION LIST             Employee     Employer",
        "   FEDERAL INCOME TAX      " + a9("100.00") + "    " + a9("0.00"),
        "  DEDUCTION SUB-TOTALS     " + a9("100.00") + "    " + a9("0.00"),
        "  NET WAGES   " + a9("900.00"),
        "",
        "TOTAL WAGES        " + a9("1,000.00"),
        "TOTAL DEDUCTIONS           " + a9("100.00") + "    " + a9("0.00"),
        "TOTAL NET WAGES    " + a9("900.00"),
        "", "", "", "",
    };
    then_form_feed(expected);
    std::vector<std::string> expenses = expense_heading();
    append(expenses, {expense_line(" 11-100-2130-610", "1,000.00"), "                          -------------",
                      expense_total("1,000.00")});
    continue_after(expected, expenses);
    then_form_feed(expected);
    // The amounts are left empty because the lines that hold them are cut off next.
    std::vector<std::string> page = deduction_page("LAKEVIEW ELEMENTARY", {}, "", "", "", "", "");
    // Leaves the heading up to the line of dashes, so the first category can be added by hand.
    page.resize(8);
    page.push_back(category_line("FEDERAL INCOME TAX", "100.00", "0.00", "100.00"));
    page.push_back("");
    // The form feed ends this line instead of starting the next one, and it is the last text of
    // the file.
    page.push_back("*****  INCOMPLETE REPORT  *****" + ff);
    continue_after(expected, page);
    expect_lines(expected, box.read("REPORT.TXT"));
}

// Unit and reporter are switched on separately, and with both the unit comes first. The last case
// shows that the flag has to be a capital "Y": "y" and "X" both leave the label bare.
TEST(OfficeCopy, AccountLabelFollowsTheDistrictFlags) {
    struct Case {
        std::string operating_unit_flag, project_reporter_flag, account_line;
    } cases[] = {
        {"N", "N", "  ACCOUNT:  11-100-2130-610 E"},
        {"Y", "N", "  ACCOUNT:  11-100-2130-610-01 E"},
        {"N", "Y", "  ACCOUNT:  11-100-2130-610-ABC E"},
        {"Y", "Y", "  ACCOUNT:  11-100-2130-610-01-ABC E"},
        {"y", "X", "  ACCOUNT:  11-100-2130-610 E"},
    };
    for (const auto& c : cases) {
        District d;
        d.operating_unit_flag = c.operating_unit_flag;
        d.project_reporter_flag = c.project_reporter_flag;
        d.categories = {"FEDERAL INCOME TAX"};
        PayAccount a{account(11, 100, 2130, 610), "E", 100.00};
        // Both parts are filled in for all cases, so a difference in the label can come from the
        // flags alone.
        a.operating_unit = "01";
        a.project_reporter = "ABC";
        d.employees = {{"ADAMS, JOHN", "A", {a}}};
        e2e::Sandbox box;
        write_district(box, d);
        e2e::RunOptions o;
        o.context_json = context();
        // After E, the 2 picks the single copy and the 1 is the employee's number.
        auto r = box.run(stubprt(), "{Enter}E{Enter}21{Enter}Z", o);
        ASSERT_NE(r.find("exec WAGEMNU"), nullptr) << r.err;
        auto lines = e2e::split_lines(box.read("REPORT.TXT"));
        // The account line is the third line of the copy; a shorter report ends the test here
        // instead of reading past the end of `lines`.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2], c.account_line) << c.operating_unit_flag << c.project_reporter_flag;
    }
}
