// Start-up: the six files, the tables every report needs, and the employee list in
// name order.
#include <cctype>

#include "common/console_routines.h"
#include "common/picture.h"
#include "common/program.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/school.h"
#include "taxreports/taxsum.h"

namespace taxreports {

const std::array<std::string_view, 13> month_names = {
    "",     "JANUARY", "FEBRUARY", "MARCH",   "APRIL",    "MAY",      "JUNE",
    "JULY", "AUGUST",  "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER",
};

namespace {

constexpr std::array<std::string_view, 8> standard_type_names = {
    "OTHER", "Federal Taxes", "State Taxes", "FICA", "TRS", "PERS", "Workman's Comp", "Unemployment",
};

void open_files(TaxSum& t) {
    using namespace datafiles;
    common::guarded(110, [&] { t.employees.open(std::string(EmployeeRecord::file_name), EmployeeRecord::length); });
    common::guarded(111, [&] { t.accounts.open(std::string(PayAccountRecord::file_name), PayAccountRecord::length); });
    common::guarded(112, [&] { t.deductions.open(std::string(DeductionRecord::file_name), DeductionRecord::length); });
    common::guarded(113, [&] { t.ytd.open(std::string(YtdRecord::file_name), YtdRecord::length); });
    common::guarded(114, [&] { t.categories.open(std::string(CategoryRecord::file_name), CategoryRecord::length); });
    common::guarded(115, [&] { t.school.open(std::string(SchoolRecord::file_name), SchoolRecord::length); });
    t.employee_count = t.employees.count();
    t.category_count = t.categories.count();
}

int exclusion_value(const std::string& text) {
    unsigned char c = text.empty() ? ' ' : static_cast<unsigned char>(text[0]);
    return std::isdigit(c) ? c - '0' : 0;
}

void read_categories(TaxSum& t) {
    using datafiles::CategoryRecord;
    t.category_settings.assign(static_cast<std::size_t>(t.category_count) + 1, {});
    bool pers_named = false;
    for (int n = 1; n <= t.category_count; ++n) {
        datafiles::Record r = common::guarded(120, [&] { return t.categories.read(n); });
        CategorySetting& s = t.category_settings[static_cast<std::size_t>(n)];
        s.category_type = r.get(CategoryRecord::category_type);
        s.wage_exclusions = exclusion_value(r.get(CategoryRecord::wage_exclusions));
        if (!pers_named && s.category_type == datafiles::category_type::pers) {
            t.type_names[5] = r.get(CategoryRecord::category_name);
            pers_named = true;
        }
    }
}

void read_district(TaxSum& t) {
    datafiles::Record r = common::guarded(130, [&] { return t.school.read(1); });
    t.district_name = r.get(datafiles::SchoolRecord::district_name);
    // A missing school record reads as zero bytes; a heading shows blanks for them.
    for (char& c : t.district_name)
        if (c == '\0') c = ' ';
}

// The count under the title of the start-up screens, through one picture and one text.
const common::Picture count_field("####");
void show_count(std::string& text, int value) {
    text.clear();
    count_field.append(text, {static_cast<double>(value)});
    common::print(text);
}

void read_employees(TaxSum& t) {
    using datafiles::EmployeeRecord;
    common::clear_screen();
    common::locate(12, 31);
    common::print("READING EMPLOYEES");
    t.employee_list.clear();
    t.employee_list.reserve(static_cast<std::size_t>(t.employee_count));
    std::string count;
    for (int i = 1; i <= t.employee_count; ++i) {
        common::locate(14, 36);
        show_count(count, i);
        const datafiles::RecordView r = common::guarded(140, [&] { return t.employees.view(i); });
        t.employee_list.push_back({r.get(EmployeeRecord::employee_name), r.get(EmployeeRecord::employee_ssn), i});
    }
}

void sort_employees(TaxSum& t) {
    common::clear_screen();
    common::locate(12, 31);
    common::print("SORTING EMPLOYEES");
    // The countdown the operator has always watched; the order itself comes from
    // sort_by_name, which gives the insertion pass's order without its running time.
    std::string count;
    for (int i = 1; i <= t.employee_count - 1; ++i) {
        common::locate(14, 36);
        show_count(count, t.employee_count - i);
    }
    sort_by_name(t.employee_list);
}

}  // namespace

void start_up(TaxSum& t) {
    for (std::size_t i = 0; i < standard_type_names.size(); ++i) t.type_names[i] = standard_type_names[i];
    open_files(t);
    read_categories(t);
    read_district(t);
    read_employees(t);
    sort_employees(t);
}

int TaxSum::wage_exclusions(int category) const {
    // A deduction whose category is not in DEDCONT.CAT has no wage base to be withheld
    // before.
    if (category < 1 || category > category_count) return 0;
    return category_settings[static_cast<std::size_t>(category)].wage_exclusions;
}

}  // namespace taxreports
