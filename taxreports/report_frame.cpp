// The run of one report: compressed print for wide reports, one section for the
// district or one per school with grand totals, page headings every 55 lines, Esc,
// and the end of the device.
#include "taxreports/report_frame.h"

#include <algorithm>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/picture.h"
#include "common/program.h"
#include "datafiles/deductions.h"
#include "platform/process.h"

namespace taxreports {

// Adds the period totals alongside the months instead of recomputing them, so `o` must already
// hold totals that agree with its months. run_section uses this to roll each finished section into
// the grand totals.
void Sums::add(const Sums& o) {
    for (int m = 1; m <= 12; ++m) {
        wages[m] += o.wages[m];
        employee[m] += o.employee[m];
        employer[m] += o.employer[m];
    }
    wages_total += o.wages_total;
    employee_total += o.employee_total;
    employer_total += o.employer_total;
}

void WageSums::add(const WageSums& o) {
    elementary_p += o.elementary_p;
    elementary_o += o.elementary_o;
    high_p += o.high_p;
    high_o += o.high_o;
}

std::string amount(double value) { return common::format_picture(amount_picture, value); }

namespace {

// Compares characters, so '0' to '5' take the deduction path; a higher choice is handled as a wage
// report in both the headings and the employee loop.
bool is_deduction_report(const ReportSettings& s) { return s.choice <= '5'; }

// Choices 6 and 7 have fixed titles; the others take the name of the first category chosen, even
// when several are selected. The empty test has to precede front(), which is undefined on an empty
// vector.
std::string section_title(TaxSum& t) {
    const ReportSettings& s = t.settings;
    if (s.choice == '6') return "WORKMAN'S COMP";
    if (s.choice == '7') return "UNEMPLOYMENT";
    if (s.categories.empty()) return {};
    return common::guarded(510, [&] { return t.categories.read(s.categories.front()); })
        .get(datafiles::CategoryRecord::category_name);
}

std::string period_text(const ReportSettings& s) {
    switch (s.period_kind) {
        case PeriodKind::monthly:
            return "MONTHLY REPORT FOR " + std::string(month_names[static_cast<std::size_t>(s.first_month)]);
        case PeriodKind::quarterly: {
            constexpr std::array<std::string_view, 4> ordinals = {"FIRST", "SECOND", "THIRD", "FOURTH"};
            // Integer division maps the first month to its quarter: month 7 gives (7 - 1) / 3 = 2,
            // so THIRD. Months 1 to 12 keep the index within 0 to 3.
            return std::string(ordinals[static_cast<std::size_t>((s.first_month - 1) / 3)]) + " QUARTER ";
        }
        case PeriodKind::semi_annual:
            return std::string(s.first_month == 1 ? "FIRST" : "SECOND") + " SEMI-ANNUAL PERIOD ";
        case PeriodKind::range:
            return "RANGE OF MONTHS";
    }
    return {};
}

// The monthly kind sets the amount kinds side by side. The other kinds head one column per month
// plus a total, each 11 characters wide from column 37, to line up with the cells of
// write_month_dashes and write_month_rows.
void write_deduction_headings(TaxSum& t) {
    const ReportSettings& s = t.settings;
    auto& d = t.device;
    if (s.period_kind == PeriodKind::monthly) {
        if (!s.totals_only) {
            d.write("EMPLOYEE NAME");
            d.write_at(27, "SSN");
        }
        d.write_at(39, "   WAGES    ");
        if (s.employee_row) d.write("EMPLOYEE  ");
        if (s.employer_row) d.write("EMPLOYER  ");
        if (s.fte_column) d.write("    FTE ");
        if (s.hours_column) d.write("   HOURS ");
        d.line_end();
        if (!s.totals_only) {
            d.write("------------------------- ----------- ---------- ");
            if (s.employee_row) d.write("---------- ");
            if (s.employer_row) d.write("----------");
            if (s.fte_column) d.write(" -------");
            if (s.hours_column) d.write(" --------");
            d.line_end();
        }
    } else {
        if (!s.totals_only) d.write("EMPLOYEE NAME AND SSN");
        d.tab(37);
        for (int m = s.first_month; m <= s.last_month; ++m)
            d.write("    " + std::string(month_names[static_cast<std::size_t>(m)].substr(0, 3)) + "    ");
        d.write("   TOTAL   ");
        d.line_end();
        if (!s.totals_only) {
            d.write("------------------------- ");
            write_month_dashes(t, true);
        }
    }
    t.line = 6;
}

// Clears the section first, since sums and carried weeks would otherwise leak in from the school
// before. After a normal end t.section stays filled, and the wage summaries read it from there.
void run_section(TaxSum& t) {
    const ReportSettings& s = t.settings;
    t.section = {};
    write_page_heading(t);
    bool deductions = is_deduction_report(s);
    if (deductions) deduction_section_start(t);
    for (const EmployeeEntry& e : t.employee_list) {
        int lines = deductions ? deduction_employee(t, e) : wage_employee(t, e);
        // Esc leaves before the section totals and before report_sums is updated, so run_report
        // must test quit before it prints a summary.
        if (t.settings.quit) return;
        if (lines > 0) {
            t.line += lines;
            // The check runs between employees, after the one that passes the limit. With the
            // counter starting at 6 and 3 lines each, 16 employees reach 54 and the 17th makes it
            // 57, which starts a new page.
            if (t.line > page_length) write_page_heading(t);
        }
    }
    if (deductions) deduction_section_totals(t);
    t.report_sums.add(t.section.sums);
}

void write_grand_totals(TaxSum& t) {
    // With a single month the total column would only repeat that month, so it is left out.
    bool total_column = t.settings.month_count() > 1;
    write_month_dashes(t, total_column);
    write_month_rows(t, "    GRAND TOTALS", t.report_sums, total_column);
}

void press_return_on_screen() {
    common::new_line();
    common::print(press_return_text);
    common::read_input_line();
}

}  // namespace

// `page` must be 0 before a report or a school's section starts: that holds back the form feed and
// makes numbering begin at 1. The column headings reset `line`, which run_section then counts up
// from.
void write_page_heading(TaxSum& t) {
    const ReportSettings& s = t.settings;
    auto& d = t.device;
    if (t.page > 0) d.form_feed();
    ++t.page;
    d.write(t.district_name);
    if (s.separated) d.write("   " + t.school_name);
    d.write_at(55, section_title(t));
    d.line_end();
    d.line_end();
    d.write(period_text(s) + "        PRINT DATE: " + platform::system_date());
    if (!s.totals_only) d.write_at(70, "PAGE" + common::standard_number(t.page));
    d.line_end();
    d.line_end();
    if (is_deduction_report(s))
        write_deduction_headings(t);
    else
        write_wage_headings(t);
}

void write_month_dashes(TaxSum& t, bool total_column) {
    const ReportSettings& s = t.settings;
    t.device.tab(37);
    for (int m = s.first_month; m <= s.last_month; ++m) t.device.write(" ----------");
    if (total_column) t.device.write(" ----------");
    t.device.line_end();
}

// `lead` shares its line with the first row, whose label starts at column 27, so it must be
// shorter than that. Later rows leave the space blank.
void write_month_rows(TaxSum& t, std::string_view lead, const Sums& sums, bool total_column) {
    const ReportSettings& s = t.settings;
    auto& d = t.device;
    auto row = [&](std::string_view label, auto month_value, double total) {
        d.write_at(27, label);
        d.tab(37);
        for (int m = s.first_month; m <= s.last_month; ++m) d.write(" " + amount(month_value(m)));
        if (total_column) d.write(" " + amount(total));
        d.line_end();
    };
    d.write(lead);
    if (s.wages_row) row("WAGES", [&](int m) { return sums.wages[m]; }, sums.wages_total);
    if (s.employee_row) row("EMPLOYEE", [&](int m) { return sums.employee[m]; }, sums.employee_total);
    if (s.employer_row) row("EMPLOYER", [&](int m) { return sums.employer[m]; }, sums.employer_total);
    // COMBINED is derived month by month from the two rows above it, and would merely repeat one
    // of them if a single kind were on.
    if (s.employee_row && s.employer_row)
        row("COMBINED", [&](int m) { return sums.employee[m] + sums.employer[m]; },
            sums.employee_total + sums.employer_total);
}

// Called through report_stopped, whose && needs the true returned here. Nothing is unwound in this
// function: the quit flag is what makes run_section and then run_report return.
bool end_incomplete_report(TaxSum& t) {
    t.device.line_end();  // the incomplete-report line is a line of its own
    auto& c = common::ctx();
    // After a quit run_report returns without switching compression off, so it has to happen here
    // or the printer would stay in compressed print.
    if (t.settings.wide()) t.device.control(c.printer_compress_off);
    if (t.device.is_screen()) {
        common::clear_message_line();
        common::set_color(c.color_normal);
        common::print(press_return_text);
        common::read_input_line();
    }
    t.settings.quit = true;
    return true;
}

// `quit` must be false on entry. It is not cleared here, and a leftover true would end the first
// section after one employee.
void run_report(TaxSum& t) {
    auto& c = common::ctx();
    ReportSettings& s = t.settings;
    auto& d = t.device;
    t.page = 0;
    if (s.wide()) d.control(c.printer_compress_on);
    t.report_sums = {};
    if (!s.separated) {
        run_section(t);
        if (s.quit) {
            d.form_feed();
            return;
        }
        // These summaries belong to the undivided report only and read the section just finished;
        // a report by school closes with write_grand_totals instead.
        switch (s.choice) {
            case '4':
            case '5': pension_summary(t); break;
            case '6': workmans_comp_totals(t); break;
            case '7': unemployment_summary(t); break;
            default: break;
        }
    } else {
        // The school table has five entries; a larger count cannot name more schools.
        int schools = std::min<int>(c.school_count, static_cast<int>(c.school_table.size()) - 1);
        for (int h = 1; h <= schools; ++h) {
            const common::SchoolEntry& school = c.school_table[static_cast<std::size_t>(h)];
            c.current_school_code = school.school_code;
            // Has to be set before run_section, which begins by printing the name in the heading.
            t.school_name = school.school_name;
            // Restarts page numbers at 1 for each school. It also stops the heading from feeding a
            // page, because the end of the previous pass has already fed one or, for totals only,
            // spaced the sections with three line ends.
            t.page = 0;
            if (d.is_screen()) {
                int row = common::cursor_row(), col = common::cursor_col();
                common::show_pause_prompt(row, col);
            }
            run_section(t);
            if (d.is_screen()) press_return_on_screen();
            if (s.quit) {
                d.form_feed();
                return;
            }
            if (s.totals_only) {
                d.line_end();
                d.line_end();
                d.line_end();
            } else {
                d.form_feed();
            }
        }
        write_grand_totals(t);
    }
    if (!s.quit && d.is_screen()) {
        common::clear_message_line();
        common::set_color(c.color_normal);
        common::print("*****  REPORT FINISHED  *****   Press RETURN to continue...");
        common::read_input_line();
    }
    d.form_feed();
    if (s.wide()) d.control(c.printer_compress_off);
}

}  // namespace taxreports
