// Small data directories for CHKBOOK's end-to-end tests: the payroll files built from
// their record layouts, a WAGEMNU stand-in that keeps the context it was handed, and
// helpers that lay out expected report lines by column.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

namespace chk {

// One line of a month check file.
struct Line {
    std::string kind = "S";
    int payee = 1;
    double amount = 0;
    double number = 0;
    std::string status = "2";
    std::string written = "07-31-90";
    std::string expense = "07-15-90";
    int fund = 110, program = 11, function = 1000, object = 120;
    std::string operating_unit = "   ", project_reporter = "  ";
};

// One line of OUTSTAND.PAY (the payee by name).
struct Carried {
    std::string payee;
    double amount = 0;
    double number = 0;
    std::string status = "2";
    std::string written = "06-30-89";
    std::string expense = "06-15-89";
    int fund = 110, program = 11, function = 1000, object = 120;
};

std::string month_file(const std::vector<Line>& lines);
std::string outstanding_file(const std::vector<Carried>& lines);
std::string school_file(const std::string& district, const std::string& operating_unit_flag = "N",
                        const std::string& project_reporter_flag = "N");
std::string employee_file(const std::vector<std::string>& names);
std::string category_file(const std::vector<std::string>& names);
std::string fund_file(const std::vector<std::pair<int, std::string>>& funds);

inline const std::string district = "LAKESIDE SCHOOL DISTRICT";
inline const std::string init = "[INIT]", compress_on = "[C-ON]", compress_off = "[C-OFF]";
inline const std::string report_file = "REPORT.TXT";
inline const std::string today = "04-02-91";

// The district of every test: SCHOOL.DAT, three employees, three deduction categories.
void write_district(const e2e::Sandbox& box, const std::string& operating_unit_flag = "N",
                    const std::string& project_reporter_flag = "N");

// Installs bin/WAGEMNU in the sandbox: it copies the context it is started with to
// handed.json and ends, so a test can see what CHKBOOK handed back.
void install_wagemnu(const e2e::Sandbox& box);

// The context WAGEMNU starts CHKBOOK with: colours, `today`, the option word, schools
// E and H, program_dir = the sandbox's bin/, the printer as a disk file with
// REPORT.TXT offered, and the printer control strings shown as bracketed words.
std::string context(const e2e::Sandbox& box, const std::string& option_word,
                    std::map<std::string, std::string> extra = {});

// A report file split at its CR LF line ends (a form feed stays part of its line).
std::vector<std::string> report_lines(const std::string& bytes);

// A line with each text starting at its column (1 is the left margin); the gaps are
// blanks.
std::string at(std::initializer_list<std::pair<int, std::string>> items);

// A text padded with blanks to `width`.
std::string pad(const std::string& text, std::size_t width);

// Compares two line lists, naming the first line that differs.
void expect_lines(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

// The value of a member of a context file (raw JSON).
std::string context_member(const std::string& json_text, const std::string& name);

}  // namespace chk
