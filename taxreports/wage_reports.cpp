// The workman's compensation (choice "6") and unemployment (choice "7") reports: each
// employee's posted pay over the period, by school ("E" elementary, "H" high school)
// and by workman's compensation class ("P", "O"), with group totals; the unemployment
// report optionally asks for the weeks worked while it prints.
#include <cctype>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/picture.h"
#include "common/program.h"
#include "datafiles/employee.h"
#include "taxreports/report_frame.h"

namespace taxreports {

namespace {

using datafiles::EmployeeRecord;
using datafiles::PayAccountRecord;

// Pictures and headings are matched by width: a wage cell takes 13 characters like each group in
// wage_dashes, a summary cell 14 and the weeks column 9, while the name columns fill 39 so that
// values start at column 40. Changing one width means changing its partners.
constexpr std::string_view wage_picture = "  ####,###.##";
constexpr std::string_view total_picture = "   ####,###.##";
constexpr std::string_view weeks_picture = "       ##";
constexpr std::string_view name_columns = "SOC SEC #     EMPLOYEE NAME            ";
constexpr std::string_view name_dashes = "-----------   -------------------------";
constexpr std::string_view wage_dashes = "  -----------  -----------  -----------";
const std::string blanks_39(39, ' ');

// The setting is a float compared exactly, which works because 0, 1 and 2 are exact in a float.
// Any other value, such as 3, turns on neither group of columns.
bool elementary_columns(const TaxSum& t) {
    return t.wage_settings.schools == wc_schools::elementary || t.wage_settings.schools == wc_schools::both;
}
bool high_school_columns(const TaxSum& t) {
    return t.wage_settings.schools == wc_schools::high_school || t.wage_settings.schools == wc_schools::both;
}
bool both_columns(const TaxSum& t) { return t.wage_settings.schools == wc_schools::both; }
bool weeks_column(const TaxSum& t) { return t.wage_settings.weeks_flag == 1; }

std::string wages(float value) { return common::format_picture(wage_picture, value); }

// The columns of a workman's compensation line or total line.
std::string workmans_comp_values(const TaxSum& t, const WageSums& w) {
    std::string out;
    // The order and tests here must stay the same as in workmans_comp_dashes and
    // write_wage_headings, or amounts would stand under the wrong heading.
    if (elementary_columns(t)) out += wages(w.elementary_p) + wages(w.elementary_o) + wages(w.elementary());
    if (high_school_columns(t)) out += wages(w.high_p) + wages(w.high_o) + wages(w.high());
    if (both_columns(t)) out += wages(w.total());
    return out;
}

std::string workmans_comp_dashes(const TaxSum& t) {
    std::string out;
    if (elementary_columns(t)) out += wage_dashes;
    if (high_school_columns(t)) out += wage_dashes;
    if (both_columns(t)) out += "  -----------";
    return out;
}

std::string unemployment_values(const WageSums& w) {
    return wages(w.elementary()) + wages(w.high()) + wages(w.total());
}

// A whole typed number: blanks around it allowed, nothing else.
bool is_number(std::string_view text, double& value) {
    std::size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    // Blank text leaves both positions at npos, so it is rejected before they are used to cut the
    // string.
    if (b == std::string_view::npos) return false;
    text = text.substr(b, e - b + 1);
    std::size_t i = 0;
    // One sign may lead and one point may stand anywhere: "+12", "7." and ".5" pass, while "1 2",
    // "1E1" and "." fail. `value` is left untouched on failure.
    if (text[i] == '+' || text[i] == '-') ++i;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])))
            ++digits;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    if (digits == 0) return false;
    value = common::decimal_value(text);
    return true;
}

// `weeks` refers to the section's own counter, so an answer becomes the default offered for the
// next employee, and a bare Enter keeps it. The loop ends only on a blank line or an accepted
// number.
void ask_weeks_worked(TaxSum& t, const EmployeeEntry& e) {
    auto& c = common::ctx();
    int& weeks = t.section.weeks_worked;
    common::clear_screen();
    common::print_line("SOC SEC #     EMPLOYEE NAME               # WEEK");
    common::print_line("-----------   -------------------------   ------");
    common::print(e.employee_ssn);
    common::locate(common::cursor_row(), 15);
    common::print(e.employee_name);
    common::locate(common::cursor_row(), 40);
    common::print_line(common::format_picture(weeks_picture, weeks));
    for (;;) {
        common::new_line();
        common::print("Enter weeks worked [0 to 53] (Enter key=" + common::standard_number(weeks) + ") ");
        std::string typed = common::read_input_line();
        if (typed.find_first_not_of(' ') == std::string::npos) return;
        double v = 0;
        // The range is tested before rounding, so 53.4 is refused although it would round to 53.
        // Halves go to the even number: 12.5 becomes 12 and 13.5 becomes 14.
        if (is_number(typed, v) && v >= 0 && v <= 53) {
            weeks = common::round_half_even(v);
            return;
        }
        common::beep();
        common::set_color(c.color_warning);
        common::print_line("ERROR - Please enter a value from 0 to 53.");
        common::set_color(c.color_normal);
        common::new_line();
    }
}

}  // namespace

// Sets the starting line count as well as printing. At one line per employee, a count starting at
// 4 passes 55 after 52 employees, and one starting at 5 after 51.
void write_wage_headings(TaxSum& t) {
    auto& d = t.device;
    if (t.settings.choice == '6') {
        std::string first(name_columns);
        if (elementary_columns(t)) first += "  ELM-8868     ELM-9191     ELM-TOTAL  ";
        if (high_school_columns(t)) first += "  HIGHS-8868   HIGHS-9101   HIGHS-TOTAL";
        if (both_columns(t)) first += "  TOTAL WAGES";
        d.write_line(first);
        d.write_line(std::string(name_dashes) + workmans_comp_dashes(t));
        t.line = 4;
    } else {
        bool weeks = weeks_column(t);
        d.write_line(blanks_39 + (weeks ? "   # WEEK" : "") + "  ELM          HIGH         TOTAL");
        d.write_line(std::string(name_columns) + (weeks ? "   WORKED" : "") + "  WAGES        WAGES        WAGES");
        d.write_line(std::string(name_dashes) + (weeks ? "   ------" : "") + std::string(wage_dashes));
        t.line = 5;
    }
}

// Sums the employee's accounts into a local WageSums and adds it to the section only once all
// slots are done, then prints at most one line. The result is what run_section adds to the line
// counter.
int wage_employee(TaxSum& t, const EmployeeEntry& e) {
    const ReportSettings& s = t.settings;
    WageSums w;
    datafiles::Record employee = common::guarded(810, [&] { return t.employees.read(e.employee_number); });
    const std::string cls = employee.get(EmployeeRecord::employee_class);
    const auto account_slots = employee.get(EmployeeRecord::pay_account_slots);
    for (int slot = 1; slot <= EmployeeRecord::slot_count; ++slot) {
        int account_number = account_slots[static_cast<std::size_t>(slot - 1)];
        // A zero slot holds no account, and skipping it avoids a read of record 0. Later slots are
        // still examined, so gaps are allowed.
        if (account_number == 0) continue;
        datafiles::Record account = common::guarded(820, [&] { return t.accounts.read(account_number); });
        const std::string school = account.get(PayAccountRecord::account_school);
        // Picks the sum by the account's school and the employee's class. Any other school or
        // class leaves the pointer null, and that account's pay is left out of the report.
        float* sum = nullptr;
        if (school == "E") sum = cls == "P" ? &w.elementary_p : cls == "O" ? &w.elementary_o : nullptr;
        if (school == "H") sum = cls == "P" ? &w.high_p : cls == "O" ? &w.high_o : nullptr;
        // The sum is cut back to a 4-byte real after every month, so the order of additions can
        // affect the cents: above 131,072 neighbouring floats are 1/64 apart. Adding up in double
        // could print different totals.
        if (sum)
            for (int m = s.first_month; m <= s.last_month; ++m)
                *sum = static_cast<float>(*sum + account.get(PayAccountRecord::posted_pay.at(m)));
        for (int ds = 1; ds <= PayAccountRecord::slot_count; ++ds)
            if (report_stopped(t)) return 0;
    }
    t.section.wage_sums.add(w);
    // All four sums must be zero to drop the line: 100 in P and -100 in O still prints, though the
    // total is zero.
    if (w.all_zero()) return 0;

    auto& d = t.device;
    if (s.choice == '6') {
        d.write(e.employee_ssn);
        d.write_at(15, e.employee_name);
        d.write_at(40, workmans_comp_values(t, w));
        d.line_end();
    } else {
        // Asking clears the console, which would wipe out a report being shown there, so it is
        // done only for device 'P'. Otherwise the column shows the carried count.
        if (s.device == 'P' && weeks_column(t)) ask_weeks_worked(t, e);
        d.write(e.employee_ssn);
        d.write_at(15, e.employee_name);
        if (weeks_column(t)) d.write_at(40, common::format_picture(weeks_picture, t.section.weeks_worked));
        d.write(unemployment_values(w));
        d.line_end();
    }
    return 1;
}

// Needs the section as run_section left it. The first total line goes through the same column
// function as the employee lines, so it falls directly beneath them.
void workmans_comp_totals(TaxSum& t) {
    auto& d = t.device;
    const WageSums& w = t.section.wage_sums;
    d.write_line(blanks_39 + workmans_comp_dashes(t));
    d.write_line(blanks_39 + workmans_comp_values(t, w));
    d.line_end();
    // The three lines grow together, one cell per group that is on, so a new group must extend all
    // of them. Dash and amount cells are both 14 characters.
    std::string labels(32, ' '), dashes(32, ' '), totals = "GROUP TOTALS                    ";
    if (elementary_columns(t)) {
        labels += "   ELEMENTARY ";
        dashes += "   -----------";
        totals += common::format_picture(total_picture, w.elementary());
    }
    if (high_school_columns(t)) {
        labels += "   HIGH SCHOOL";
        dashes += "   -----------";
        totals += common::format_picture(total_picture, w.high());
    }
    if (both_columns(t)) {
        labels += "   TOTAL";
        dashes += "   -----------";
        totals += common::format_picture(total_picture, w.total());
    }
    d.write_line(labels);
    d.write_line(dashes);
    d.write_line(totals);
}

void unemployment_summary(TaxSum& t) {
    auto& d = t.device;
    const WageSums& w = t.section.wage_sums;
    const float rate = t.wage_settings.rate;
    bool weeks = weeks_column(t);
    // Shifts the totals by 9, the width of the weeks column, to keep them under the wage columns;
    // the group block below has its own margin of 7.
    std::string indent(weeks ? 9 : 0, ' '), margin(weeks ? 7 : 0, ' ');
    d.write_line(blanks_39 + indent + std::string(wage_dashes));
    d.write_line(blanks_39 + indent + unemployment_values(w));
    d.line_end();
    d.write_line(margin + "                                ELEMENTARY    HIGH SCHOOL   TOTAL");
    d.write_line(margin + "                                -----------   -----------   -----------");
    // The rate multiplies the sums directly, so 0.04 on 250,000 gives 10,000.00. The total is
    // worked out from the unrounded wages, not from the two printed products, and may differ from
    // their sum by a cent.
    d.write_line(margin + "GROUP TOTAL TIMES RATE " + common::format_picture("#.###", rate) + "% = " +
                 common::format_picture("####,###.##", w.elementary() * rate) +
                 common::format_picture(total_picture, w.high() * rate) +
                 common::format_picture(total_picture, w.total() * rate));
}

}  // namespace taxreports
