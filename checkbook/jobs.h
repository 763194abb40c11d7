// CHKBOOK: the payroll checking account. WAGEMNU starts it with `option_word` naming
// one job; start-up leaves the state below for that job, the job runs, and CHKBOOK
// hands back to WAGEMNU. Each job lives in a file of its own.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "datafiles/record_file.h"

namespace checkbook {

// Every report of CHKBOOK pages at 58 lines.
constexpr int page_length = 58;

// The abort flag's two values: "Y" once the operator pressed Esc during a report or
// abandoned an entry, so that the later steps of the job are skipped.
inline constexpr std::string_view abort_no = "N";
inline constexpr std::string_view abort_yes = "Y";

// The twelve month names in fiscal order, indexed 1 (JULY) to 12 (JUNE); 0 is unused.
using MonthList = std::array<std::string, 13>;
MonthList fiscal_month_list();

// What every job finds after start-up.
struct Checkbook {
    MonthList fiscal_months;
    datafiles::Record school;        // SCHOOL.DAT record 1, read once
    datafiles::RecordFile employees;  // EMPLOYEE.DAT, payees of salary checks
    datafiles::RecordFile categories;  // DEDCONT.CAT, payees of deduction checks
    std::string abort_flag{abort_no};

    // Start-up: the fiscal month list, the school record, the two payee files.
    void start_up();

    // "JUL" for fiscal month 1 ... "JUN" for 12.
    std::string month_abbreviation(int fiscal_month) const;
    // The fiscal month whose abbreviation is `abbreviation` (as typed, in capitals),
    // 0 when there is none.
    int fiscal_month_of(std::string_view abbreviation) const;
    // The abbreviation of the calendar month of `today`, offered by the month prompts
    // (three blanks when `today` holds no month 1 to 12).
    std::string current_month_abbreviation() const;

    std::string district_name() const;  // 30 characters
    std::string operating_unit_flag() const;
    std::string project_reporter_flag() const;

    // The payee of a month check line: the employee's 25-character name for kind "S",
    // else the deduction category's 20-character name.
    std::string payee_name(datafiles::RecordView check_line) const;
    // The account of a month check line as the reports print it.
    std::string account_text(datafiles::RecordView check_line) const;
    // The fund name of a fund code from the fund files of the schools in
    // `school_table` ("UNKNOWN FUND" padded to 20 when none has it); leaves the code
    // of the last fund file looked at in `current_school_code`.
    std::string fund_name(std::string_view fund_code) const;
};

// The jobs, one for each option word.
void outstanding_listing(Checkbook& book);  // "PRINT-OUT"
void payroll_register(Checkbook& book);     // "REGISTER"
void returned_checks(Checkbook& book);      // "RETURNED"
void manual_entry(Checkbook& book);         // "ENTER"
void voided_checks(Checkbook& book);        // "VOID"
void cash_register(Checkbook& book);        // "CASH"

// A typed answer turned into capitals character by character ("a" to "z" only).
std::string capitals(std::string text);

// Texts more than one job shows.
inline constexpr std::string_view searching_text = "Searching for checks.  Please wait...";
inline constexpr std::string_view current_year_text = "CURRENT YEAR";
inline constexpr std::string_view press_return_text = " Press RETURN to continue...";

// Reads single keys until Y or N (either case); true for Y. Other keys are ignored.
bool yes_or_no();

// The month prompts of the register and of manual entry: `line_ends` empty lines, then
// `prompt` with the current month's abbreviation in a 3-letter field at `field_col`,
// until the answer names a month; after a wrong one " Invalid month. " and, on the next
// line at `try_again_col`, "Try again...". Returns the fiscal month.
int ask_month_abbreviation(const Checkbook& book, int line_ends, std::string_view prompt, int field_col,
                           int try_again_col);

using Job = void (*)(Checkbook&);
// The job an option word names; nullptr for any other word.
Job job_for(std::string_view option_word);

// The end of every job: `option_word` := "CHKBOOK", the screen cleared, all files
// closed, and WAGEMNU started with the shared context.
[[noreturn]] void hand_back();

}  // namespace checkbook
