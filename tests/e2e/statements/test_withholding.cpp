// Withholding statements run end to end: the 21-line form, its deduction lines and fill
// lines, the figures, the choice of employees and the report file they go to.
#include <gtest/gtest.h>

#include "tests/e2e/statements/fixture.h"

using namespace stubprt_test;

namespace {

const std::string init = "<INIT>";
const std::string ff = "\f";
std::string stubprt() { return e2e::program("STUBPRT"); }

// Start-up keys: Enter accepts `today` (07-31-91) as the period date.
const std::string accept_today = "{Enter}";
// The first report of a run asks for the disk file; Enter accepts REPORT.TXT.
const std::string accept_disk_file = "{Enter}";

// An amount as the picture "#####.## " writes it, from the text of its digits.
std::string amt(std::string_view digits) {
    std::string s(digits);
    return std::string(8 - std::min<std::size_t>(8, s.size()), ' ') + s + " ";
}

// A deduction line's text from column 28: the first 15 characters of the category name,
// a blank, and the current, year-to-date and employer amounts.
std::string ded(std::string_view name, std::string_view current, std::string_view ytd, std::string_view employer) {
    return pad(name.substr(0, std::min<std::size_t>(15, name.size())), 15) + " " + amt(current) + amt(ytd) + amt(employer);
}

struct Figures {
    std::string name;
    std::string gross_ytd{}, gross{}, total{}, net{};
    std::vector<std::string> deductions{};  // texts from ded()
};

// The form as the statement's table lays it out: twelve lines, deduction lines 1 to 9
// at column 28 of lines 4 to 12, the rest on lines of their own, and the fill lines
// that bring the form to 21 lines (none from 18 deduction lines on).
std::vector<std::string> statement(const Figures& f) {
    std::vector<std::string> out{
        Line(pad("LAKEVIEW SCHOOL DISTRICT", 30)).at(48, "DEDUCTIONS"),
        Line(pad("100 MAIN STREET", 20) + " " + pad("ELY NV", 9)).at(45, "Current    YTD    Employer"),
        "",
    };
    std::vector<Line> left{
        Line(pad(f.name, 25)),
        Line("PERIOD ENDING  07-31-91"),
        Line(),
        Line("GROSS PAY YTD").at(16, amt(f.gross_ytd)),
        Line(),
        Line("GROSS PAY").at(16, amt(f.gross)),
        Line("TOTAL DEDUC").at(16, amt(f.total)),
        Line(),
        Line("NET PAY").at(16, amt(f.net)),
    };
    const std::size_t n = f.deductions.size();
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (i < n) left[i].at(28, f.deductions[i]);
        out.push_back(left[i]);
    }
    for (std::size_t i = left.size(); i < n; ++i) out.push_back(Line().at(28, f.deductions[i]));
    if (n <= 9) append(out, empty_lines(9));
    else if (n <= 17) append(out, empty_lines(18 - static_cast<int>(n)));
    return out;
}

std::vector<std::string> with_init(std::vector<std::string> lines) {
    if (lines.empty()) lines.push_back("");
    lines.front() = init + lines.front();
    return lines;
}

AccountKey account(int fund, int program, int function, int object) {
    return {static_cast<std::int16_t>(fund), static_cast<std::int16_t>(program), static_cast<std::int16_t>(function),
            static_cast<std::int16_t>(object)};
}

District adams_district() {
    District d;
    d.categories = {"FEDERAL INCOME TAX", "STATE RETIREMENT SYS", "FICA"};
    PayAccount a{account(11, 100, 2130, 610), "E", 2000.00};
    a.posted[0] = 1500.00;
    a.posted[1] = 1500.00;
    a.deductions = {{1, 200.00, 400.00, 0.00}, {3, 153.00, 306.00, 153.00, account(11, 100, 2130, 620)}};
    d.employees = {{"ADAMS, JOHN", "A", {a}}};
    return d;
}

}  // namespace

TEST(WithholdingStatement, SingleEmployeeFormLineByLine) {
    e2e::Sandbox box;
    write_district(box, adams_district());
    e2e::RunOptions o;
    o.context_json = context();
    auto r = box.run(stubprt(), accept_today + "B1{Enter}" + accept_disk_file + "Z", o);
    ASSERT_NE(r.find("exec WAGEMNU"), nullptr) << r.err;

    // Gross 2000.00; year to date 2000.00 + 3000.00 posted; FICA's year to date
    // includes this period's 153.00; no form feed after a single statement.
    std::vector<std::string> expected{
        "<INIT>LAKEVIEW SCHOOL DISTRICT" + std::string(23, ' ') + "DEDUCTIONS",
        "100 MAIN STREET      ELY NV" + std::string(17, ' ') + "Current    YTD    Employer",
        "",
        "ADAMS, JOHN                FEDERAL INCOME    200.00   600.00     0.00 ",
        "PERIOD ENDING  07-31-91    FICA              153.00   459.00   153.00 ",
        "",
        "GROSS PAY YTD   5000.00 ",
        "",
        "GROSS PAY       2000.00 ",
        "TOTAL DEDUC      353.00 ",
        "",
        "NET PAY         1647.00 ",
        "", "", "", "", "", "", "", "", "",
    };
    expect_lines(expected, box.read("REPORT.TXT"));
}

TEST(WithholdingStatement, EveryFormIsTwentyOneLinesAndEighteenDeductionsStopForThePaper) {
    // Employees with 0, 9, 10, 17 and 18 deduction lines (category k withholds k.00),
    // then one more whose statement must start on a line of its own.
    District d;
    for (int c = 1; c <= 18; ++c) d.categories.push_back("CATEGORY " + std::string(c < 10 ? "0" : "") + std::to_string(c));
    const std::vector<int> counts{0, 9, 10, 17, 18};
    for (int n : counts) {
        PayAccount first{account(11, 100, 2130, 610), "E", 1000.00}, second{account(11, 100, 2130, 611), "E", 500.00};
        for (int c = 1; c <= n; ++c) (c <= 15 ? first : second).deductions.push_back({c, double(c), 0, 0});
        d.employees.push_back({"EMPLOYEE " + std::to_string(n), "A", {first, second}});
    }
    d.employees.push_back({"LAST ONE", "A", {{account(11, 100, 2130, 610), "E", 10.00}}});
    e2e::Sandbox box;
    write_district(box, d);
    e2e::RunOptions o;
    o.context_json = context();
    // "1" numeric order; the Enter answers "PRESS ENTER TO CONTINUE".
    auto r = box.run(stubprt(), accept_today + "A" + accept_disk_file + "1{Enter}Z", o);
    ASSERT_NE(r.find("exec WAGEMNU"), nullptr) << r.err;

    std::vector<std::string> expected;
    for (int n : counts) {
        Figures f{"EMPLOYEE " + std::to_string(n), "", "1500.00", "1500.00"};
        int total = n * (n + 1) / 2;
        f.total = std::to_string(total) + ".00";
        f.net = std::to_string(1500 - total) + ".00";
        f.gross_ytd = "1500.00";
        for (int c = 1; c <= n; ++c) {
            std::string a = std::to_string(c) + ".00";
            f.deductions.push_back(ded("CATEGORY " + std::string(c < 10 ? "0" : "") + std::to_string(c), a, a, "0.00"));
        }
        std::vector<std::string> form = statement(f);
        EXPECT_EQ(form.size(), 21u) << n << " deduction lines";
        append(expected, form);
    }
    append(expected, statement({"LAST ONE", "10.00", "10.00", "0.00", "10.00", {}}));
    expected = with_init(expected);
    expected.push_back(ff);
    expect_lines(expected, box.read("REPORT.TXT"));

    // The stop for the paper is on the console, before the last statement.
    const e2e::Frame* stop = nullptr;
    for (const auto& f : r.frames)
        if (f.row_text(1) == "POSITION PAPER") stop = &f;
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->row_text(2), "PRESS ENTER TO CONTINUE");
}

TEST(WithholdingStatement, FiguresFromPaidAndUnpaidAccounts) {
    District d;
    d.categories = {"FEDERAL INCOME TAX", "STATE RETIREMENT SYS", "HEALTH INSURANCE"};
    // 1: posted pay and a year to date, but no pay this period: no statement.
    PayAccount posted_only{account(11, 100, 2130, 610), "E", 0};
    posted_only.posted[0] = 500.00;
    posted_only.deductions = {{1, 50.00, 50.00, 5.00}};
    // 2: a paid account and an unpaid one whose deductions count only by their year to
    // date; a category with nothing in it is not listed.
    PayAccount paid{account(11, 100, 2130, 610), "E", 1000.00};
    paid.deductions = {{1, 100.00, 0, 0}};
    PayAccount unpaid{account(11, 100, 2130, 611), "E", 0};
    unpaid.posted[6] = 800.00;
    unpaid.deductions = {{2, 40.00, 120.00, 20.00}, {3, 9.00, 0, 7.00}};
    // 3: the same category from two paid accounts gives one line; no posted pay.
    PayAccount part_1{account(11, 100, 2130, 610), "E", 600.00}, part_2{account(11, 100, 1000, 610), "H", 400.00};
    part_1.deductions = {{1, 60.00, 120.00, 6.00}};
    part_2.deductions = {{1, 40.00, 80.00, 4.00}};
    // 4: a refund lowers TOTAL DEDUC; category numbers outside the catalogue are passed
    // over (neither listed nor counted).
    PayAccount refund{account(11, 100, 2130, 610), "E", 1000.00};
    refund.deductions = {{1, 100.00, 0, 0}, {2, -25.50, 0, 0}, {0, 10.00, 10.00, 1.00}, {4, 5.00, 0, 0},
                         {250, 7.00, 7.00, 7.00}};
    d.employees = {{"POSTED ONLY", "A", {posted_only}},
                   {"UNPAID ACCOUNT", "A", {paid, unpaid}},
                   {"SAME CATEGORY", "A", {part_1, part_2}},
                   {"REFUND", "A", {refund}},
                   {"NOT ACTIVE", "I", {paid}}};
    e2e::Sandbox box;
    write_district(box, d);
    e2e::RunOptions o;
    o.context_json = context();
    auto r = box.run(stubprt(), accept_today + "A" + accept_disk_file + "1Z", o);
    ASSERT_NE(r.find("exec WAGEMNU"), nullptr) << r.err;

    std::vector<std::string> expected;
    append(expected, statement({"UNPAID ACCOUNT", "1800.00", "1000.00", "100.00", "900.00",
                                {ded("FEDERAL INCOME TAX", "100.00", "100.00", "0.00"),
                                 ded("STATE RETIREMENT SYS", "0.00", "120.00", "0.00")}}));
    append(expected, statement({"SAME CATEGORY", "1000.00", "1000.00", "100.00", "900.00",
                                {ded("FEDERAL INCOME TAX", "100.00", "300.00", "10.00")}}));
    append(expected, statement({"REFUND", "1000.00", "1000.00", "74.50", "925.50",
                                {ded("FEDERAL INCOME TAX", "100.00", "100.00", "0.00"),
                                 ded("STATE RETIREMENT SYS", "-25.50", "-25.50", "0.00")}}));
    expected = with_init(expected);
    expected.push_back(ff);
    expect_lines(expected, box.read("REPORT.TXT"));
}

TEST(WithholdingStatement, AlphabeticalRunsReverseIdenticalNamesAndNumericOrderStays) {
    District d;
    d.categories = {"FEDERAL INCOME TAX"};
    auto paid = [](double pay) { return std::vector<PayAccount>{{account(11, 100, 2130, 610), "E", pay}}; };
    d.employees = {{"SMITH, ANN", "A", paid(1.00)},
                   {"BAKER, TOM", "A", paid(2.00)},
                   {"SMITH, ANN", "A", paid(3.00)},
                   {"ABLE, SUE", "I", paid(4.00)},
                   {"abel, lou", "A", paid(5.00)}};
    e2e::Sandbox box;
    write_district(box, d);
    e2e::RunOptions o;
    o.context_json = context();
    // Two alphabetical runs and a numeric one; the disk file is asked for once only.
    auto r = box.run(stubprt(), accept_today + "A" + accept_disk_file + "2A2A1Z", o);
    ASSERT_NE(r.find("exec WAGEMNU"), nullptr) << r.err;
    int prompts = 0;
    for (const auto& f : r.frames)
        if (f.row_text(20).find("Enter the disk file name:") != std::string::npos) ++prompts;
    EXPECT_EQ(prompts, 1);

    auto form = [](std::string name, int pay) {
        std::string a = std::to_string(pay) + ".00";
        return statement({name, a, a, "0.00", a, {}});
    };
    std::vector<std::string> expected;
    auto run = [&](std::vector<std::pair<std::string, int>> order) {
        std::vector<std::string> lines;
        for (auto& [name, pay] : order) append(lines, form(name, pay));
        lines = with_init(lines);
        lines.push_back(ff);
        // The form feed ends no line: the next report's first line continues behind it.
        if (!expected.empty()) {
            lines.front() = expected.back() + lines.front();
            expected.pop_back();
        }
        append(expected, lines);
    };
    run({{"BAKER, TOM", 2}, {"SMITH, ANN", 3}, {"SMITH, ANN", 1}, {"abel, lou", 5}});
    run({{"BAKER, TOM", 2}, {"SMITH, ANN", 1}, {"SMITH, ANN", 3}, {"abel, lou", 5}});
    run({{"SMITH, ANN", 1}, {"BAKER, TOM", 2}, {"SMITH, ANN", 3}, {"abel, lou", 5}});
    expect_lines(expected, box.read("REPORT.TXT"));
}

TEST(WithholdingStatement, InactiveEmployeesOnlyInASingleRunAndTheDeviceOpensOnce) {
    District d;
    d.categories = {"FEDERAL INCOME TAX"};
    d.employees = {{"NOT ACTIVE", "I", {{account(11, 100, 2130, 610), "E", 100.00}}}};
    e2e::Sandbox box;
    write_district(box, d);
    e2e::RunOptions o;
    o.context_json = context();
    o.attrs = true;
    // All employees: nobody active. Single: 0 leaves at once; 9 is no employee, then 1
    // prints the inactive employee; then the printer top-of-page.
    auto r = box.run(stubprt(), accept_today + "A" + accept_disk_file + "1" + "B0{Enter}" + "B9{Enter}1{Enter}" + "F" + "Z", o);
    ASSERT_NE(r.find("exec WAGEMNU"), nullptr) << r.err;

    std::vector<std::string> expected = statement({"NOT ACTIVE", "100.00", "100.00", "0.00", "100.00", {}});
    // Only printer_init and the form feed for the run without active employees; the
    // single statement has no form feed; the top-of-page writes printer_init and one.
    expected.front() = init + ff + init + expected.front();
    expected.push_back(init + ff);
    expect_lines(expected, box.read("REPORT.TXT"));

    const e2e::Frame* invalid = nullptr;
    for (const auto& f : r.frames)
        for (int row = 1; row <= 24; ++row)
            if (f.text_at(row, 1, 31) == " INVALID NUMBER.  TRY AGAIN... " && !invalid) {
                invalid = &f;
                EXPECT_EQ(f.attr_at(row, 2), 79);
                EXPECT_EQ(f.row_text(row + 2), " WHICH EMPLOYEE NUMBER (0=Don't Know) [0  ]");
            }
    EXPECT_NE(invalid, nullptr);
}

TEST(StartUp, PeriodDateMenuAndHandOver) {
    e2e::Sandbox box;
    write_district(box, adams_district());
    e2e::RunOptions o;
    o.context_json = context();
    // A date typed over `today`, taken as it stands; then "End option.".
    auto r = box.run(stubprt(), "13/45/XX{Enter}Z", o);
    ASSERT_GE(r.frames.size(), 2u);
    const e2e::Frame& date = r.frames[0];
    EXPECT_EQ(date.row_text(2), " WITHHOLDING STATEMENTS");
    EXPECT_EQ(date.row_text(4), " FOR THE PERIOD ENDING (MM-DD-YY) [07-31-91]");
    EXPECT_EQ(date.row, 4);
    EXPECT_EQ(date.col, 36);

    const e2e::Frame* menu = nullptr;
    for (const auto& f : r.frames)
        if (f.row_text(13).find("Z - End option.") != std::string::npos) menu = &f;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text_at(2, 32, 24), "LAKEVIEW SCHOOL DISTRICT");
    EXPECT_EQ(menu->text_at(3, 19, 33), "WITHHOLDING FOR THE PERIOD ENDING");
    EXPECT_EQ(menu->text_at(3, 55, 8), "13/45/XX");
    EXPECT_EQ(menu->text_at(10, 22, 27), "(doesn't combine accounts).");
    const std::vector<std::pair<int, std::string>> items{
        {5, "A - Print withholding statements for all employees."},
        {6, "B - Print withholding for a single employee."},
        {7, "C - Change the date."},
        {8, "D - Print a summary of ledger info."},
        {9, "E - Print business office withholding copy."},
        {11, "F - Printer Top-of-Page."},
        {13, "Z - End option."},
    };
    for (const auto& [row, text] : items) EXPECT_EQ(menu->text_at(row, 16, static_cast<int>(text.size())), text);
    EXPECT_EQ(menu->text_at(16, 12, 20), "Select your choice b");

    // The payroll menu's stand-in starts with the context and waits for a key.
    ASSERT_NE(r.find("exec WAGEMNU"), nullptr) << r.err;
    EXPECT_EQ(r.last().program, "WAGEMNU");
    EXPECT_FALSE(box.exists("REPORT.TXT"));
}

TEST(WithholdingStatement, EscAfterAStatementEndsTheRunWithTheIncompleteLine) {
    District d;
    d.categories = {"FEDERAL INCOME TAX"};
    auto paid = [](double pay) { return std::vector<PayAccount>{{account(11, 100, 2130, 610), "E", pay}}; };
    d.employees = {{"FIRST", "A", paid(1.00)}, {"SECOND", "A", paid(2.00)}};
    e2e::Sandbox box;
    write_district(box, d);
    e2e::RunOptions o;
    o.context_json = context();
    // The keyboard is polled once after each active employee's statement.
    auto r = box.run(stubprt(), accept_today + "A" + accept_disk_file + "1{Poll 1}{Esc}Z", o);
    ASSERT_NE(r.find("exec WAGEMNU"), nullptr) << r.err;
    std::vector<std::string> expected = with_init(statement({"FIRST", "1.00", "1.00", "0.00", "1.00", {}}));
    append(expected, {"", "*****  INCOMPLETE REPORT  *****", ff});
    expect_lines(expected, box.read("REPORT.TXT"));
}

TEST(WithholdingStatement, APrinterDeviceIsOpenedForEachReportWithoutADiskPrompt) {
    e2e::Sandbox box;
    write_district(box, adams_district());
    e2e::RunOptions o;
    o.context_json = context({{"printer_device", "\"" + box.file("PRINTER.OUT") + "\""}});
    auto r = box.run(stubprt(), accept_today + "FZ", o);
    ASSERT_NE(r.find("exec WAGEMNU"), nullptr) << r.err;
    EXPECT_EQ(box.read("PRINTER.OUT"), init + ff);
    EXPECT_FALSE(box.exists("REPORT.TXT"));
    for (const auto& f : r.frames) EXPECT_EQ(f.row_text(20).find("Enter the disk file name:"), std::string::npos);
}
