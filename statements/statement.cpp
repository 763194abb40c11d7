// The withholding statement: one 21-line form per employee with the period's gross pay,
// the year's gross pay, the deductions by category and the net pay.
#include "common/console_routines.h"
#include "common/picture.h"
#include "common/program.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/school.h"
#include "statements/stubprt.h"

namespace statements {

using common::guarded;
using datafiles::DeductionRecord;
using datafiles::EmployeeRecord;
using datafiles::PayAccountRecord;
using datafiles::SchoolRecord;

namespace {

const common::Picture amount_picture("#####.## ");
const common::Picture deduction_amounts("#####.## #####.## #####.## ");
// A form holds 21 lines: the twelve lines of the form and nine more, which the
// deduction lines beyond the twelfth line use up before the fill lines do.
constexpr int fill_lines_for_short_list = 9;
constexpr int lines_below_the_form = 19;

std::string amount(double value) { return amount_picture.format(value); }

struct StatementFigures {
    double gross = 0;
    double posted = 0;
    double total_deductions = 0;
    // Indexed by category number 1 .. category count; entry 0 is never used.
    std::vector<double> current, employer, ytd;
};

// Sums the employee's pay accounts and their deductions. A deduction's amounts of this
// period count only through a pay account paid this period, its year to date always. A
// category number outside the catalogue has no line on the form and is passed over.
StatementFigures compute_figures(Stubprt& p, const datafiles::Record& employee) {
    StatementFigures f;
    const auto size = static_cast<std::size_t>(p.category_count) + 1;
    f.current.assign(size, 0.0);
    f.employer.assign(size, 0.0);
    f.ytd.assign(size, 0.0);
    datafiles::RecordView account, deduction;  // views of the records in memory
    for (int slot = 1; slot <= EmployeeRecord::slot_count; ++slot) {
        int account_number = employee.get(EmployeeRecord::pay_account_slots.at(slot));
        if (account_number == 0) continue;
        account = guarded(310, [&] { return p.files.pay_accounts.view(account_number); });
        double monthly_pay = account.get(PayAccountRecord::monthly_pay);
        f.gross += monthly_pay;
        for (int month = 1; month <= 12; ++month) f.posted += account.get(PayAccountRecord::posted_pay.at(month));
        for (int d = 1; d <= PayAccountRecord::slot_count; ++d) {
            int deduction_number = account.get(PayAccountRecord::deduction_slots.at(d));
            if (deduction_number == 0) continue;
            deduction = guarded(320, [&] { return p.files.deductions.view(deduction_number); });
            int c = deduction.get(DeductionRecord::deduction_category);
            if (c < 1 || c > p.category_count) continue;
            const auto i = static_cast<std::size_t>(c);
            if (monthly_pay != 0) {
                f.current[i] += deduction.get(DeductionRecord::employee_amount);
                f.employer[i] += deduction.get(DeductionRecord::employer_amount);
            }
            f.ytd[i] += deduction.get(DeductionRecord::year_to_date);
        }
    }
    for (int c = 1; c <= p.category_count; ++c) f.total_deductions += f.current[static_cast<std::size_t>(c)];
    return f;
}

}  // namespace

void print_statement(Stubprt& p, const datafiles::Record& employee) {
    StatementFigures f = compute_figures(p, employee);
    if (f.gross == 0) return;

    common::ReportDevice& out = p.report;
    int cursor = 1;  // the next category to consider for a deduction line
    int lines = 0;   // deduction lines written
    std::string line;  // the deduction part of a form line, reused
    // Writes the next category with an amount, without a line end; false when none is left.
    auto next_deduction_line = [&]() -> bool {
        while (cursor <= p.category_count) {
            const auto i = static_cast<std::size_t>(cursor);
            if (f.current[i] != 0 || f.employer[i] != 0 || f.ytd[i] != 0) break;
            ++cursor;
        }
        if (cursor > p.category_count) return false;
        const auto i = static_cast<std::size_t>(cursor);
        const std::string_view name = p.category_names[i];
        line.assign(name.substr(0, 15));
        line += ' ';
        deduction_amounts.append(line, {f.current[i], f.current[i] + f.ytd[i], f.employer[i]});
        guarded(340, [&] {
            out.tab(28);
            out.write(line);
        });
        ++cursor;
        ++lines;
        return true;
    };
    auto form_line = [&](auto&& left, bool with_deduction) {
        guarded(350, [&] { left(); });
        if (with_deduction) next_deduction_line();
        guarded(351, [&] { out.line_end(); });
    };
    auto amount_at_16 = [&](std::string_view label, double value) {
        return [&out, label, value] {
            out.write(label);
            out.tab(16);
            out.write(amount(value));
        };
    };

    form_line(
        [&] {
            out.write(p.district.get(SchoolRecord::district_name));
            out.tab(48);
            out.write("DEDUCTIONS");
        },
        false);
    form_line(
        [&] {
            out.write(p.district.get(SchoolRecord::address_part_1) + " " + p.district.get(SchoolRecord::address_part_2));
            out.tab(45);
            out.write("Current    YTD    Employer");
        },
        false);
    form_line([] {}, false);
    form_line([&] { out.write(employee.get(EmployeeRecord::employee_name)); }, true);
    form_line([&] { out.write("PERIOD ENDING  " + p.period_date); }, true);
    form_line([] {}, true);
    form_line(amount_at_16("GROSS PAY YTD", f.gross + f.posted), true);
    form_line([] {}, true);
    form_line(amount_at_16("GROSS PAY", f.gross), true);
    form_line(amount_at_16("TOTAL DEDUC", f.total_deductions), true);
    form_line([] {}, true);
    form_line(amount_at_16("NET PAY", f.gross - f.total_deductions), true);

    // The rest of the deductions, one a line: each tab to column 28 starts a new line.
    while (next_deduction_line()) {
    }

    int fill = lines < 11 ? fill_lines_for_short_list : lines_below_the_form - lines;
    if (fill < 2) {
        // The statement runs past its form. The last deduction line is ended here, so
        // that the next statement starts on a line of its own; then the operator puts
        // the forms right before the next one.
        guarded(360, [&] { out.line_end(); });
        common::print_line("POSITION PAPER");
        common::print("PRESS ENTER TO CONTINUE");
        common::read_input_line();
        return;
    }
    guarded(370, [&] {
        for (int i = 0; i < fill; ++i) out.line_end();
    });
}

}  // namespace statements
