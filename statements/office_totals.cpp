// The business office period totals, printed after the last employee of an
// all-employees office copy: the payroll expense per account, one page of deduction
// totals per school, and the same page for all schools together.
#include "common/console_routines.h"
#include "common/context.h"
#include "common/picture.h"
#include "common/program.h"
#include "statements/stubprt.h"

namespace statements {

using common::ctx;
using common::guarded;

namespace {

// The picture is eleven characters, as wide as each row of dashes under the EMPLOYEE, EMPLOYER and
// TOTAL headings, so a change here also moves the tabs and headings below.
const common::Picture amount_picture("####,###.##");
std::string amount(double value) { return amount_picture.format(value); }

void write_page_heading(Stubprt& p, const std::string& title) {
    guarded(620, [&] {
        common::ReportDevice& out = p.report;
        out.line_end();
        out.write_line("DEDUCTIONS TOTALS FOR THE PERIOD ENDING " + p.period_date);
        out.line_end();
        out.line_end();
        out.write_line(title);
        out.line_end();
        out.write_line("DEDUCTION CATAEGORY     EMPLOYEE     EMPLOYER     TOTAL");
        out.write_line("----------------------  -----------  -----------  -----------");
    });
}

// Twenty-two dashes and two blanks put the first amount at column 25; eleven characters and two
// blanks more give 38, then 51. These must agree with the dashes in write_page_heading and
// write_column_totals.
void write_three_amounts(common::ReportDevice& out, double employee, double employer) {
    out.tab(25);
    out.write(amount(employee));
    out.tab(38);
    out.write(amount(employer));
    out.tab(51);
    out.write_line(amount(employee + employer));
}

void write_category_line(Stubprt& p, int category, double employee, double employer) {
    guarded(630, [&] {
        p.report.write(p.category_names[static_cast<std::size_t>(category)]);
        write_three_amounts(p.report, employee, employer);
    });
}

// Prints sums that print_office_totals has built up while writing the category lines, so it has to
// come after the last category of its page.
void write_column_totals(Stubprt& p, int column) {
    const auto s = static_cast<std::size_t>(column);
    guarded(640, [&] {
        p.report.tab(25);
        p.report.write_line("-----------  -----------  -----------");
        write_three_amounts(p.report, p.office.ded_total_by_school[s], p.office.share_total_by_school[s]);
    });
}

// Net is gross less the employees' deductions only; the employer's share is not taken off. Wages
// of 1,000.00 with 200.00 deducted and a share of 76.50 give a net of 800.00.
void write_wages(Stubprt& p, double gross, double net) {
    guarded(650, [&] {
        p.report.write_line("TOTAL GROSS WAGES:  " + amount(gross));
        p.report.write_line("TOTAL NET WAGES:    " + amount(net));
    });
}

bool print_expense_list(Stubprt& p) {
    OfficeTotals& t = p.office;
    common::ReportDevice& out = p.report;
    guarded(610, [&] {
        out.line_end();
        out.write_line(" PAYROLL EXPENSE TOTALS BY ACCOUNT FOR THE PERIOD ENDING " + p.period_date);
        out.line_end();
        out.write_line(" ACCOUNT                     EXPENSE");
        out.write_line(" -----------------------     ----------");
    });
    // Wages were added under the pay account's label and employer amounts under the employer
    // account's text. Where the two texts are equal they share one entry: 1,000.00 of wages and
    // 76.50 of share print as 1,076.50.
    for (const ExpenseList::Entry* entry : t.expense_list.sorted_order()) {
        const ExpenseList::Entry& e = *entry;
        guarded(611, [&] {
            out.write(" ");
            out.write(e.account);
            out.tab(29);
            out.write_line(amount(e.amount));
        });
        t.expense_total += e.amount;
        if (common::check_pause_escaped()) return false;
    }
    guarded(612, [&] {
        out.write_line("                          -------------");
        // The total's picture is two characters wider than the amounts, so it starts two columns
        // before their 29 and both end at column 39.
        out.tab(27);
        out.write_line(common::format_picture("######,###.##", t.expense_total));
        out.form_feed();
    });
    return true;
}

}  // namespace

// Uses up the sums it prints: the totals column and the grand totals grow as the pages are
// written, so it can run only once after each OfficeTotals::clear. False means the operator broke
// off, and the caller then marks the report as incomplete.
bool print_office_totals(Stubprt& p) {
    OfficeTotals& t = p.office;
    if (!print_expense_list(p)) return false;

    const auto total = static_cast<std::size_t>(t.totals_column());
    for (int column = 1; column <= t.schools; ++column) {
        const auto s = static_cast<std::size_t>(column);
        write_page_heading(p, ctx().school_table[s].school_name);
        for (int c = 1; c <= p.category_count; ++c) {
            const auto ci = static_cast<std::size_t>(c);
            const double employee = t.ded_by_school[ci][s], employer = t.share_by_school[ci][s];
            write_category_line(p, c, employee, employer);
            // The totals column may already hold deductions of accounts without a listed school.
            // With 40.00 there and schools of 100.00 and 60.00, it reaches 200.00 for the last
            // page.
            t.ded_by_school[ci][total] += employee;
            t.share_by_school[ci][total] += employer;
            t.ded_total_by_school[s] += employee;
            t.share_total_by_school[s] += employer;
            if (common::check_pause_escaped()) return false;
        }
        write_column_totals(p, column);
        if (common::check_pause_escaped()) return false;
        guarded(660, [&] {
            p.report.line_end();
            p.report.line_end();
        });
        write_wages(p, t.wages_by_school[s], t.net_by_school[s]);
        // Sums the listed schools only. The totals column's own wages are added once, on the last
        // page: 1,000.00 and 2,000.00 here plus 500.00 there print as 3,500.00.
        t.total_gross_wages += t.wages_by_school[s];
        t.total_net_wages += t.net_by_school[s];
        guarded(661, [&] { p.report.form_feed(); });
    }
    // Only a count of exactly one stops here; with no schools the loop printed nothing, and the
    // page below is made from the totals column alone.
    if (t.schools == 1) return true;

    write_page_heading(p, "TOTALS");
    for (int c = 1; c <= p.category_count; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        const double employee = t.ded_by_school[ci][total], employer = t.share_by_school[ci][total];
        write_category_line(p, c, employee, employer);
        t.ded_total_by_school[total] += employee;
        t.share_total_by_school[total] += employer;
        if (common::check_pause_escaped()) return false;
    }
    write_column_totals(p, t.totals_column());
    guarded(670, [&] {
        p.report.line_end();
        p.report.line_end();
    });
    if (common::check_pause_escaped()) return false;
    // The totals column also holds the pay accounts whose school is in no entry of the
    // school table, whose deductions the category lines above already count.
    write_wages(p, t.total_gross_wages + t.wages_by_school[total], t.total_net_wages + t.net_by_school[total]);
    guarded(671, [&] { p.report.form_feed(); });
    return true;
}

}  // namespace statements
