// The deduction reports (choices "0" to "5"): per employee the wages the deductions of
// the chosen categories were taken on and the employee's and employer's amounts, month
// by month; section totals; the TRS and PERS contribution summary.
#include <span>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/field_editor.h"
#include "common/picture.h"
#include "common/program.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "taxreports/report_frame.h"

namespace taxreports {

int TaxSum::find_ytd(int employee, int slot, int category) {
    if (!ytd_keys_read) {
        ytd_keys = datafiles::YtdKeys(ytd);
        ytd_keys_read = true;
    }
    return ytd_keys.find(employee, slot, category);
}

int TaxSum::read_deduction_category(int record) {
    // 63 for a record number below 1.
    const int category = deductions.view(record).get(datafiles::DeductionRecord::deduction_category);
    if (record >= 1 && record <= datafiles::RecordFile::max_records)
        deduction_categories[static_cast<std::size_t>(record)] = category;
    return category;
}

namespace {

using datafiles::DeductionRecord;
using datafiles::EmployeeRecord;
using datafiles::PayAccountRecord;
using datafiles::YtdRecord;

// The percent factor of the summary's shares: the 4-byte real nearest to 0.01, carried
// into 8-byte arithmetic, as the contribution forms have always been figured (a very
// large total can show a share one cent below the exact hundredth).
constexpr double percent_factor = static_cast<double>(0.01f);

// Which wage base a report reduces by the deductions withheld before it.
bool excluded_from_report(int value, char choice) {
    bool federal = false, state = false, fica = false;
    if (value > 3) {
        value -= 4;
        federal = true;
    }
    if (value > 1) {
        value -= 2;
        state = true;
    }
    if (value == 1) fica = true;
    switch (choice) {
        case '1': return federal;
        case '2': return state;
        case '3': return fica;
        default: return false;
    }
}

double ask_console_value(const std::string& text, int width, int decimals) {
    common::print(text);
    // The field starts at 0, whatever stood on the screen there.
    int row = common::cursor_row(), col = common::cursor_col();
    common::print(std::string(static_cast<std::size_t>(width), ' '));
    common::locate(row, col);
    common::edit_field(width, decimals, "Y", "Y");
    common::new_line();
    common::new_line();
    return common::decimal_value(common::ctx().input_text);
}

void print_monthly_line(TaxSum& t, const EmployeeEntry& e, const Sums& es, double fte, double hours) {
    const ReportSettings& s = t.settings;
    auto& d = t.device;
    d.write(e.employee_name);
    d.write_at(27, e.employee_ssn);
    d.write_at(39, amount(es.wages_total));
    if (s.employee_row) d.write(" " + amount(es.employee_total));
    if (s.employer_row) d.write(" " + amount(es.employer_total));
    if (s.fte_column) d.write(common::format_picture("####.###", fte));
    if (s.hours_column) d.write(common::format_picture("#####.###", hours));
    d.line_end();
}

const common::Picture amount_field(amount_picture);

// One row per amount kind; returns the number of rows.
int print_period_rows(TaxSum& t, const EmployeeEntry& e, const Sums& es) {
    const ReportSettings& s = t.settings;
    auto& d = t.device;
    int rows = 0;
    std::string& line = t.row_line;
    std::string& ssn_lead = t.row_ssn_lead;
    ssn_lead.assign("  ");
    ssn_lead += e.employee_ssn;
    auto row = [&](std::string_view label, const MonthRow& months, double total) {
        // The name on the first row, the SSN on the second, nothing on the others.
        const std::string_view lead = rows == 0 ? std::string_view(e.employee_name)
                                      : rows == 1 ? std::string_view(ssn_lead)
                                                  : std::string_view();
        // On a printer or disk file a row whose lead ends before column 27 (as names and
        // SSNs do) is built whole and written at once: the same bytes as the lead, the
        // label tabbed to column 27 and the amounts tabbed to column 37 one by one, which
        // is what the screen and any other row get.
        const bool whole = !d.is_screen() && d.column() == 1 && lead.size() <= 26 && label.size() <= 10 &&
                           common::printed_only(lead);
        line.clear();
        if (whole) {
            line += lead;
            line.resize(26, ' ');
            line += label;
            line.resize(36, ' ');
        }
        const std::size_t amounts = line.size();  // the amounts from column 37, built in one text
        for (int m = s.first_month; m <= s.last_month; ++m) {
            line += ' ';
            amount_field.append(line, {months[m]});
        }
        line += ' ';
        amount_field.append(line, {total});
        if (whole) {
            d.write_printed(line);
        } else {
            if (rows < 2) d.write(lead);
            d.write_at(27, label);
            d.tab(37);
            d.write(std::string_view(line).substr(amounts));
        }
        d.line_end();
        ++rows;
    };
    if (s.wages_row) row("WAGES", es.wages, es.wages_total);
    if (s.employee_row) row("EMPLOYEE", es.employee, es.employee_total);
    if (s.employer_row) row("EMPLOYER", es.employer, es.employer_total);
    return rows;
}

}  // namespace

void deduction_section_start(TaxSum& t) {
    const ReportSettings& s = t.settings;
    // Only reports "1" to "3" have a wage base that deductions withheld before it reduce;
    // a category not in DEDCONT.CAT reduces none.
    const bool reduces_wages = s.choice == '1' || s.choice == '2' || s.choice == '3';
    t.category_roles.assign(TaxSum::category_values, 0);
    for (int c = 1; c <= t.category_count; ++c)
        if (reduces_wages && excluded_from_report(t.wage_exclusions(c), s.choice))
            t.category_roles[static_cast<std::uint16_t>(c)] |= TaxSum::reduces_wages;
    for (int c : s.categories)
        if (c == static_cast<std::int16_t>(c)) t.category_roles[static_cast<std::uint16_t>(c)] |= TaxSum::selected;
    if (s.period_kind == PeriodKind::monthly && (s.fte_column || s.hours_column)) {
        common::new_line();
        common::new_line();
    }
}

int deduction_employee(TaxSum& t, const EmployeeEntry& e) {
    const ReportSettings& s = t.settings;
    const int n = e.employee_number;
    Sums es;
    bool has_deductions = false;
    const std::string& school_code = common::ctx().current_school_code;  // of a separated report's section
    // The selection does not change while the report runs: a span of it lets the
    // per-deduction loop keep it in registers across the keyboard checks.
    const std::span<const int> categories(s.categories);

    // The records are read where they stand in the files' copies in memory: TAX-SUM
    // writes none of these files.
    const datafiles::RecordView employee = common::guarded(610, [&] { return t.employees.view(n); });
    const auto account_slots = employee.get(EmployeeRecord::pay_account_slots);
    for (int slot = 1; slot <= EmployeeRecord::slot_count; ++slot) {
        int account_number = account_slots[static_cast<std::size_t>(slot - 1)];
        if (account_number == 0) continue;
        const datafiles::RecordView account = common::guarded(620, [&] { return t.accounts.view(account_number); });
        if (s.separated && account.get_view(PayAccountRecord::account_school) != school_code)
            continue;
        bool wages_taken = false;
        for (int ds = 1; ds <= PayAccountRecord::slot_count; ++ds) {
            const std::int16_t deduction_number = account.get(PayAccountRecord::deduction_slots.at(ds));
            if (deduction_number == 0) continue;
            const int category = common::guarded(630, [&] { return t.deduction_category(deduction_number); });
            const char role = t.role_of(category);
            if (!(role & TaxSum::selected)) {
                // Most deductions are of no selected category: the check after each
                // category of the selection is all there is to do for them.
                for (std::size_t i = 0; i < categories.size(); ++i)
                    if (report_stopped(t)) return 0;
            } else {
                for (int c : categories) {
                    if (category == c) {
                        if (int y = t.find_ytd(n, slot, c)) {
                            const datafiles::RecordView ytd = common::guarded(640, [&] { return t.ytd.view(y); });
                            for (int m = s.first_month; m <= s.last_month; ++m) {
                                es.employee[m] += ytd.get(YtdRecord::employee_by_month.at(m));
                                es.employer[m] += ytd.get(YtdRecord::employer_by_month.at(m));
                            }
                        }
                        if (!wages_taken) {
                            for (int m = s.first_month; m <= s.last_month; ++m)
                                es.wages[m] += account.get(PayAccountRecord::posted_pay.at(m));
                            wages_taken = true;
                        }
                        has_deductions = true;
                    }
                    if (report_stopped(t)) return 0;
                }
            }
            // Deductions withheld before this report's tax come off its wages, on every
            // counted account, whether or not its pay was taken in.
            if (role & TaxSum::reduces_wages) {
                if (int y = t.find_ytd(n, slot, category)) {
                    const datafiles::RecordView ytd = common::guarded(650, [&] { return t.ytd.view(y); });
                    for (int m = s.first_month; m <= s.last_month; ++m)
                        es.wages[m] -= ytd.get(YtdRecord::employee_by_month.at(m));
                }
            }
        }
    }

    for (int m = s.first_month; m <= s.last_month; ++m) {
        es.wages_total += es.wages[m];
        es.employee_total += es.employee[m];
        es.employer_total += es.employer[m];
    }
    const bool any_total = es.wages_total != 0 || es.employee_total != 0 || es.employer_total != 0;

    double fte = 0, hours = 0;
    if (s.period_kind == PeriodKind::monthly && has_deductions && any_total) {
        if (s.fte_column) {
            fte = ask_console_value("  " + e.employee_name + "    FTE =  ", 5, 3);
            t.section.fte_total += fte;
        }
        if (s.hours_column) {
            hours = ask_console_value("  " + e.employee_name + "    HOURS WORKED =  ", 7, 3);
            t.section.hours_total += hours;
        }
    }

    int lines = 0;
    if (any_total) {
        ++t.section.employee_count;
        if (!s.totals_only) {
            if (s.period_kind == PeriodKind::monthly) {
                print_monthly_line(t, e, es, fte, hours);
                lines = 1;
            } else {
                lines = print_period_rows(t, e, es) + 1;
            }
        }
    }
    t.section.sums.add(es);
    return lines;
}

void deduction_section_totals(TaxSum& t) {
    const ReportSettings& s = t.settings;
    const SectionState& sec = t.section;
    auto& d = t.device;
    if (s.period_kind == PeriodKind::monthly) {
        d.write_at(39, "---------- ");
        if (s.employee_row) d.write("---------- ");
        if (s.employer_row) d.write("---------- ");
        if (s.fte_column) d.write(" -------");
        if (s.hours_column) d.write(" --------");
        d.line_end();
        d.write("  TOTALS");
        d.write_at(39, amount(sec.sums.wages_total));
        if (s.employee_row) d.write(" " + amount(sec.sums.employee_total));
        if (s.employer_row) d.write(" " + amount(sec.sums.employer_total));
        if (s.fte_column) d.write(common::format_picture("####.###", sec.fte_total));
        if (s.hours_column) d.write(common::format_picture("#####.###", sec.hours_total));
        d.line_end();
        if (s.employee_row && s.employer_row) {
            d.write("    COMBINED EMPLOYEE AND EMPLOYER");
            d.write_at(56, amount(sec.sums.employee_total + sec.sums.employer_total));
            d.line_end();
        }
    } else {
        write_month_dashes(t, true);
        write_month_rows(t, "  TOTALS", sec.sums, true);
    }
}

void pension_summary(TaxSum& t) {
    auto& c = common::ctx();
    const ReportSettings& s = t.settings;
    const SectionState& sec = t.section;
    auto& d = t.device;
    if (d.is_screen()) {
        common::clear_message_line();
        common::set_color(c.color_normal);
        common::print("  Press RETURN to continue...");
        common::wait_key();
    }
    datafiles::Record category = common::guarded(660, [&] { return t.categories.read(s.categories.front()); });
    const double employee_rate = category.get(datafiles::CategoryRecord::employee_rate);
    const double employer_rate = category.get(datafiles::CategoryRecord::employer_rate);
    const double wages = sec.sums.wages_total;

    d.form_feed();
    d.line_end();
    d.line_end();
    d.write_line("  Number of employees = " + common::standard_number(sec.employee_count));
    if (s.choice == '4')
        d.write_line("  Total FTE = " + common::format_picture("###.####", sec.fte_total));
    else
        d.write_line("  Total Hours = " + common::format_picture("####.###", sec.hours_total));
    d.line_end();
    d.write("  Total Earnings = ");
    d.write_at(52, amount(wages));
    d.line_end();
    d.line_end();
    d.write("  Total Earnings times " + common::format_picture("#.###", employee_rate) + "% (Employee Share) =  ");
    d.write_at(52, amount(employee_rate * wages * percent_factor));
    d.line_end();
    d.write("  Total Employee Contributions = ");
    d.write_at(52, amount(sec.sums.employee_total));
    d.line_end();
    d.line_end();
    d.write("  Total Employer Contributions = ");
    d.write_at(52, amount(sec.sums.employer_total));
    d.line_end();
    d.write("  Total Earnings times " + common::format_picture("#.###", employer_rate) + "% (Employer Share) = ");
    d.write_at(52, amount(employer_rate * wages * percent_factor));
    d.line_end();
}

}  // namespace taxreports
