// Small districts for ROLLUP's end-to-end tests, built from the record layouts, and the
// checks of the files a posting leaves: every record compared field by field through
// the data tool's dump, then byte for byte.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "datafiles/account.h"
#include "datafiles/record_file.h"
#include "tests/e2e/harness.h"

namespace post {

using datafiles::Record;

// The six files ROLLUP opens, as records.
struct District {
    std::vector<Record> employees, categories, budget, deductions, accounts, ytd;
    // The name and bytes of each file.
    std::map<std::string, std::string> files() const;
    void write(const e2e::Sandbox& box) const;
};

using Months = std::array<double, 12>;

datafiles::AccountNumber account(int fund, int program, int function, int object, std::string operating_unit = "  ",
                                 std::string project_reporter = "   ");
Record employee(const std::string& name, const std::vector<int>& slots);
Record category(const std::string& name, int type);
Record pay_account(const datafiles::AccountNumber& a, const std::string& school, const std::vector<int>& deductions,
                   double monthly_pay, const Months& posted = {});
Record deduction(int category, double employee_amount, double year_to_date, const datafiles::AccountNumber& employer,
                 const std::string& school, double employer_amount);
Record ytd(int employee, int slot, int category, const Months& employee_by_month = {},
           const Months& employer_by_month = {});
Record budget(const datafiles::AccountNumber& a, const std::string& school, double posted_expenditure);

// Adds `amount` to an 8-byte real field of a record, as the expected results are stated.
void add(Record& r, datafiles::Real8Field field, double amount);

// The district of most tests (see district.cpp for what each record is there for).
District april_district();
// `d` after the April posting of april_district(), stated field by field.
void post_april(District& d);

// The context WAGEMNU hands to ROLLUP: colours, `today`, program_dir = the build's bin/.
std::string context(const std::string& today = "04-02-91");
inline const std::string rollup_keys_april = "{Enter}Y{Enter}";  // the default month, yes, RETURN once

// Expects the files of the sandbox to be exactly `want` (the data tool names the first
// differing field of each record); `what` says which state was expected.
void expect_files(const e2e::Sandbox& box, const District& want, const std::string& what);
// True when the sandbox holds exactly these six files' bytes.
bool has_files(const e2e::Sandbox& box, const District& want);

// The names in the sandbox's directory that are not the harness's own files.
std::vector<std::string> directory_names(const e2e::Sandbox& box);

}  // namespace post
