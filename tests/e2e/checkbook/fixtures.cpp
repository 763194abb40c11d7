/*
 * Builds the input files, the start context and the expected report lines for the checkbook tests.
 * The file builders turn plain values into fixed-length records and return the bytes end to end
 * with no separators, and write_district puts a standard set of them in the sandbox. A test adds
 * its own month files, installs bin/WAGEMNU and starts the program with context(); afterwards it
 * splits the report with report_lines and compares it with lines laid out by at and pad. Nothing
 * is remembered between calls except what is written to the sandbox.
 */
#include "tests/e2e/checkbook/fixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "datafiles/checks.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/record_file.h"
#include "datafiles/school.h"

namespace chk {

using datafiles::Record;

// Records keep the order of `lines`, so a test can present checks unsorted. The int members are
// narrowed to 16 bits and must stay within 32767. An empty list gives an empty string, that is, a
// month file of no records.
std::string month_file(const std::vector<Line>& lines) {
    using datafiles::CheckLine;
    std::string bytes;
    for (const Line& l : lines) {
        Record r(CheckLine::length);
        r.set(CheckLine::payee_kind, l.kind);
        r.set(CheckLine::payee_number, static_cast<std::int16_t>(l.payee));
        r.set(CheckLine::amount, l.amount);
        r.set(CheckLine::date_of_expense, l.expense);
        // Status "1" gets a blank date whatever `written` holds, so a test need not clear the
        // default "07-31-90" itself.
        r.set(CheckLine::date_written, l.status == "1" ? std::string(8, ' ') : l.written);
        r.set(CheckLine::check_number, l.number);
        r.set(CheckLine::check_status, l.status);
        r.set(CheckLine::fund, static_cast<std::int16_t>(l.fund));
        r.set(CheckLine::program, static_cast<std::int16_t>(l.program));
        r.set(CheckLine::function, static_cast<std::int16_t>(l.function));
        r.set(CheckLine::object, static_cast<std::int16_t>(l.object));
        r.set(CheckLine::operating_unit, l.operating_unit);
        r.set(CheckLine::project_reporter, l.project_reporter);
        bytes += r.bytes();
    }
    return bytes;
}

std::string outstanding_file(const std::vector<Carried>& lines) {
    using datafiles::OutstandingLine;
    std::string bytes;
    for (const Carried& l : lines) {
        Record r(OutstandingLine::length);
        r.set(OutstandingLine::payee_name, l.payee);
        r.set(OutstandingLine::amount, l.amount);
        r.set(OutstandingLine::date_of_expense, l.expense);
        // Stored as given: the blanking that month_file does for status "1" is not repeated here.
        r.set(OutstandingLine::date_written, l.written);
        r.set(OutstandingLine::check_number, l.number);
        r.set(OutstandingLine::check_status, l.status);
        r.set(OutstandingLine::fund, static_cast<std::int16_t>(l.fund));
        r.set(OutstandingLine::program, static_cast<std::int16_t>(l.program));
        r.set(OutstandingLine::function, static_cast<std::int16_t>(l.function));
        r.set(OutstandingLine::object, static_cast<std::int16_t>(l.object));
        // Carried has no members for these two fields, so they get the same blanks that Line has
        // by default.
        r.set(OutstandingLine::operating_unit, "   ");
        r.set(OutstandingLine::project_reporter, "  ");
        bytes += r.bytes();
    }
    return bytes;
}

std::string school_file(const std::string& name, const std::string& ou, const std::string& pr) {
    using datafiles::SchoolRecord;
    Record r(SchoolRecord::length);
    r.set(SchoolRecord::district_name, name);
    r.set(SchoolRecord::address_part_1, "100 MAIN STREET");
    r.set(SchoolRecord::address_part_2, "LAKESIDE");
    r.set(SchoolRecord::operating_unit_flag, ou);
    r.set(SchoolRecord::project_reporter_flag, pr);
    return r.bytes();
}

// Position matters: the first name is payee 1 of a check line of kind "S", so payee 3 in the
// standard district is CLARK, SUSAN.
std::string employee_file(const std::vector<std::string>& names) {
    using datafiles::EmployeeRecord;
    std::string bytes;
    for (const auto& n : names) {
        Record r(EmployeeRecord::length);
        r.set(EmployeeRecord::employee_name, n);
        r.set(EmployeeRecord::employee_status, "A");
        bytes += r.bytes();
    }
    return bytes;
}

// Numbered by position like the employees, but for kind "D": payee 1 of that kind is FEDERAL TAX.
std::string category_file(const std::vector<std::string>& names) {
    using datafiles::CategoryRecord;
    std::string bytes;
    for (const auto& n : names) {
        Record r(CategoryRecord::length);
        r.set(CategoryRecord::category_name, n);
        bytes += r.bytes();
    }
    return bytes;
}

// The number is stored in the record, so the order of the funds is free and does not identify
// them.
std::string fund_file(const std::vector<std::pair<int, std::string>>& funds) {
    using datafiles::FundRecord;
    std::string bytes;
    for (const auto& [number, name] : funds) {
        Record r(FundRecord::length);
        r.set(FundRecord::fund_name, name);
        r.set(FundRecord::fund_number, static_cast<std::int16_t>(number));
        bytes += r.bytes();
    }
    return bytes;
}

// Fund 110 stands in both fund files under different names, while 120 is only in FUNDS.E and 240
// only in FUNDS.H. No check file is written; that is left to the test.
void write_district(const e2e::Sandbox& box, const std::string& ou, const std::string& pr) {
    box.write("SCHOOL.DAT", school_file(district, ou, pr));
    box.write("EMPLOYEE.DAT", employee_file({"ADAMS, JOHN", "BAKER, MARY", "CLARK, SUSAN"}));
    box.write("DEDCONT.CAT", category_file({"FEDERAL TAX", "STATE TAX", "CREDIT UNION"}));
    box.write("FUNDS.E", fund_file({{110, "GENERAL FUND"}, {120, "SPECIAL REVENUE"}}));
    box.write("FUNDS.H", fund_file({{240, "FOOD SERVICE"}, {110, "HIGH SCHOOL GENERAL"}}));
}

void install_wagemnu(const e2e::Sandbox& box) {
    // handed.json is a relative name, so it lands in the directory the script is started in. The
    // script ends with 0 even if the copy fails; a test then notices the missing file, not a bad
    // status.
    box.write("bin/WAGEMNU", "#!/bin/sh\ncp \"$SUITE_CONTEXT\" handed.json\nexit 0\n");
    ::chmod(box.file("bin/WAGEMNU").c_str(), 0755);
}

std::string context(const e2e::Sandbox& box, const std::string& option_word,
                    std::map<std::string, std::string> extra) {
    // The values are raw JSON text: strings bring their own quotes, numbers have none, and nothing
    // is escaped. The school table has six entries with entry 0 blank, so the two schools counted
    // are entries 1 and 2.
    std::map<std::string, std::string> fields = {
        {"option_word", "\"" + option_word + "\""},
        {"today", "\"" + today + "\""},
        {"program_dir", "\"" + box.path() + "/bin/\""},
        {"printer_device", "\"DISK FILE\""},
        {"last_disk_file", "\"" + report_file + "\""},
        {"printer_init", "\"" + init + "\""},
        {"printer_compress", "\"N\""},
        {"printer_compress_on", "\"" + compress_on + "\""},
        {"printer_compress_off", "\"" + compress_off + "\""},
        {"school_count", "2"},
        {"current_school_code", "\"E\""},
        {"school_table", R"([{"school_spare":"","school_code":"","school_name":""},
            {"school_spare":"","school_code":"E","school_name":"LAKESIDE ELEMENTARY"},
            {"school_spare":"","school_code":"H","school_name":"LAKESIDE HIGH"},
            {"school_spare":"","school_code":"","school_name":""},
            {"school_spare":"","school_code":"","school_name":""},
            {"school_spare":"","school_code":"","school_name":""}])"},
    };
    // `extra` comes last so that it replaces a default of the same name or adds a new member; its
    // values must be raw JSON too.
    for (auto& [k, v] : extra) fields[k] = v;
    return e2e::context_json(fields);
}

std::vector<std::string> report_lines(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos) {
            // What follows the last CR LF is kept even when it is empty, so the result has at
            // least one element. A report ending in "TOTAL", CR LF and a form feed gives "TOTAL"
            // at size() - 2 and the form feed last.
            out.push_back(bytes.substr(pos));
            return out;
        }
        out.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
}

std::string at(std::initializer_list<std::pair<int, std::string>> items) {
    std::string line;
    for (const auto& [col, text] : items) {
        // Items must come in ascending column order, from 1 up: a text whose column is already
        // passed is simply appended. With {1, "AB"} and {5, "C"} the line grows to 4 characters
        // before "C", giving "AB  C". An empty text still pads the line up to its column.
        if (line.size() < static_cast<std::size_t>(col - 1)) line.resize(static_cast<std::size_t>(col - 1), ' ');
        line += text;
    }
    return line;
}

std::string pad(const std::string& text, std::size_t width) {
    std::string s = text;
    // A text longer than `width` is cut to it.
    s.resize(width, ' ');
    return s;
}

void expect_lines(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        // The shorter list is filled up with a marker, so missing and surplus lines count as
        // differences.
        std::string e = i < expected.size() ? expected[i] : "<no line>";
        std::string a = i < actual.size() ? actual[i] : "<no line>";
        EXPECT_EQ(e, a) << "report line " << i + 1;
        // One inserted line shifts all that follow, so only the first difference is reported. The
        // failure is not fatal: the calling test goes on.
        if (e != a) return;
    }
}

std::string context_member(const std::string& json_text, const std::string& name) {
    auto j = nlohmann::json::parse(json_text);
    // dump() keeps the quotes of a string, so callers compare with "\"CHKBOOK\"". A name that is
    // not in the object throws.
    return j.at(name).dump();
}

}  // namespace chk
