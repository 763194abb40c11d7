/*
 * Prepares the data the CHKBOOK jobs share and gives them their small helpers: month conversions,
 * district, payee and fund names, the choice of a job by its option word, and two keyboard
 * questions. start_up has to run first, because the month helpers read fiscal_months, the district
 * and flag helpers read the school record, and payee_name uses the two files opened there. Months
 * are numbered by fiscal year, 1 for July to 12 for June. Jobs such as returned_checks end through
 * hand_back, which hands over to WAGEMNU.
 */
#include <string_view>
#include <vector>

#include "checkbook/jobs.h"
#include "checkbook/places.h"
#include "common/console_routines.h"
#include "common/context.h"
#include "common/field_editor.h"
#include "common/program.h"
#include "datafiles/checks.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/lookups.h"
#include "datafiles/school.h"
#include "platform/errors.h"

namespace checkbook {

using datafiles::CheckLine;

MonthList fiscal_month_list() {
    // The names are kept in calendar order and turned into fiscal order (July first)
    // by moving the first name to the end six times.
    constexpr std::string_view calendar[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    std::array<std::string, 12> names;
    for (int i = 0; i < 12; ++i) names[static_cast<std::size_t>(i)] = calendar[i];
    // The first turn leaves FEBRUARY in front and JANUARY at the end; after the sixth, JULY stands
    // at 0 and JUNE at 11.
    for (int turn = 0; turn < 6; ++turn) {
        std::string first = names[0];
        for (std::size_t i = 0; i + 1 < names.size(); ++i) names[i] = names[i + 1];
        names[11] = first;
    }
    // Shifting by one makes the index the fiscal month number: list[1] is JULY, list[7] JANUARY,
    // list[12] JUNE. Slot 0 is not filled, which leaves 0 free to mean "no month".
    MonthList list;
    for (std::size_t i = 0; i < 12; ++i) list[i + 1] = names[i];
    return list;
}

void Checkbook::start_up() {
    fiscal_months = fiscal_month_list();
    common::guarded(place::open_school, [&] {
        // Every report heading names the district: without the school record there
        // is nothing sound to print, so a missing or empty SCHOOL.DAT ends the run
        // through the error handler instead of printing a name of zero bytes.
        const std::string name(datafiles::SchoolRecord::file_name);
        datafiles::RecordFile file;
        file.open_existing(name, datafiles::SchoolRecord::length);
        if (file.count() < 1) platform::raise(platform::code::input_past_end, name + " has no record 1");
        school = file.read(1);
    });
    // The school file is local because one record is all that is needed from it; these two are
    // members, since payee_name looks names up in them later.
    common::guarded(place::open_employees, [&] {
        employees.open(std::string(datafiles::EmployeeRecord::file_name), datafiles::EmployeeRecord::length);
    });
    common::guarded(place::open_categories, [&] {
        categories.open(std::string(datafiles::CategoryRecord::file_name), datafiles::CategoryRecord::length);
    });
}

// The twelve names differ in their first three letters, so fiscal_month_of can turn an
// abbreviation back into its number.
std::string Checkbook::month_abbreviation(int fiscal_month) const {
    return fiscal_months.at(static_cast<std::size_t>(fiscal_month)).substr(0, 3);
}

// The comparison is exact, so the text must be three capital letters: "JUL" gives 1, while "jul"
// or three blanks give 0.
int Checkbook::fiscal_month_of(std::string_view abbreviation) const {
    for (int m = 1; m <= 12; ++m)
        if (month_abbreviation(m) == abbreviation) return m;
    return 0;
}

std::string Checkbook::current_month_abbreviation() const {
    const std::string& today = common::ctx().today;
    if (today.size() >= 2 && today[0] >= '0' && today[0] <= '9' && today[1] >= '0' && today[1] <= '9') {
        // The date text begins with the two digits of the month. "01" gives (1 + 5) % 12 + 1 = 7,
        // the fiscal number of JAN, and "12" gives 6, DEC; "00" or "13" falls through to the
        // blanks.
        int calendar = (today[0] - '0') * 10 + (today[1] - '0');
        // Calendar month 7 (July) is fiscal month 1.
        if (calendar >= 1 && calendar <= 12) return month_abbreviation((calendar + 5) % 12 + 1);
    }
    // Three blanks keep the width of an abbreviation and match no month in fiscal_month_of.
    return "   ";
}

std::string Checkbook::district_name() const { return school.get(datafiles::SchoolRecord::district_name); }
std::string Checkbook::operating_unit_flag() const { return school.get(datafiles::SchoolRecord::operating_unit_flag); }
std::string Checkbook::project_reporter_flag() const {
    return school.get(datafiles::SchoolRecord::project_reporter_flag);
}

std::string Checkbook::account_text(datafiles::RecordView line) const {
    return datafiles::check_account_text(line.get(CheckLine::account), operating_unit_flag(), project_reporter_flag());
}

std::string Checkbook::payee_name(datafiles::RecordView line) const {
    return datafiles::payee_name(line.get(CheckLine::payee_kind), line.get(CheckLine::payee_number), employees,
                                 categories);
}

std::string Checkbook::fund_name(std::string_view fund_code) const {
    auto& c = common::ctx();
    // The table is read from entry 1 on; the second bound keeps a count larger than the table from
    // reading past its end.
    std::vector<std::string> codes;
    for (int i = 1; i <= c.school_count && i < static_cast<int>(c.school_table.size()); ++i)
        codes.push_back(c.school_table[static_cast<std::size_t>(i)].school_code);
    // The lookup is a step of its own; the report goes on at the place it was at.
    const int report_place = common::current_place();
    datafiles::FundNameResult found = common::guarded(place::fund_name, [&] {
        return datafiles::fund_name_lookup(codes, fund_code);
    });
    common::current_place() = report_place;
    // The lookup also yields a current school code, kept in the shared context although this
    // method is const. Without any school codes the previous value stays.
    if (!codes.empty()) c.current_school_code = found.current_school_code;
    return found.fund_name;
}

// Changes only a to z; digits, blanks and characters above the ASCII range pass through unchanged.
std::string capitals(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

// The whole word must match, in capitals. An unknown word gives a null job, so the result has to
// be tested before it is called.
Job job_for(std::string_view option_word) {
    struct Entry {
        std::string_view word;
        Job job;
    };
    static constexpr Entry jobs[] = {
        {"PRINT-OUT", outstanding_listing}, {"REGISTER", payroll_register}, {"RETURNED", returned_checks},
        {"ENTER", manual_entry},            {"VOID", voided_checks},        {"CASH", cash_register},
    };
    for (const Entry& e : jobs)
        if (e.word == option_word) return e.job;
    return nullptr;
}

// returned_checks and voided_checks have no return after calling this for an empty list, so they
// count on control not coming back from hand_over.
void hand_back() {
    common::ctx().option_word = "CHKBOOK";
    common::hand_over("WAGEMNU");
}

// Any other key is dropped without a message, and the wait goes on.
bool yes_or_no() {
    for (;;) {
        const std::string key = common::wait_key();
        if (key == "Y" || key == "y") return true;
        if (key == "N" || key == "n") return false;
    }
}

// Returns the fiscal number, not the calendar one: "jan" gives 7. The loop ends only with a valid
// month, so callers need no check for 0.
int ask_month_abbreviation(const Checkbook& book, int line_ends, std::string_view prompt, int field_col,
                           int try_again_col) {
    for (;;) {
        for (int i = 0; i < line_ends; ++i) common::new_line();
        common::print(prompt);
        const int row = common::cursor_row();
        common::print(book.current_month_abbreviation());
        // The suggested month was printed right where the prompt ended, so field_col must be the
        // column after the prompt for the field to lie over it.
        common::locate(row, field_col);
        int width = 3, decimals = 0;
        common::edit_field(width, decimals, "N", "Y");
        const int month = book.fiscal_month_of(capitals(common::ctx().input_text));
        if (month != 0) return month;
        // The normal color is set again before the next round, so that the repeated prompt does
        // not appear in the warning color.
        common::set_color(common::ctx().color_warning);
        common::print(" Invalid month. ");
        common::set_color(common::ctx().color_normal);
        common::new_line();
        common::locate(common::cursor_row(), try_again_col);
        common::print_line("Try again...");
    }
}

}  // namespace checkbook
