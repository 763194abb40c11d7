// TAX-SUM's program-level state: the files it keeps open, the tables built at start-up,
// the settings the menus fix for one report, and the report device.
#pragma once
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/report_device.h"
#include "datafiles/record_file.h"
#include "datafiles/ytd_keys.h"
#include "taxreports/name_order.h"

namespace taxreports {

inline constexpr int page_length = 55;
inline constexpr std::string_view amount_picture = "###,###.##";
inline constexpr std::string_view press_return_text = " Press RETURN to continue...";

// Report choices: the category type of the report; 6 and 7 are the wage reports.
enum class PeriodKind : char { monthly = 'M', quarterly = 'Q', semi_annual = 'S', range = 'R' };

struct ReportSettings {
    char choice = '0';                 // "0" to "7"
    std::vector<int> categories;       // selected category numbers, in the order chosen
    bool separated = false;            // one section per school, then grand totals
    bool totals_only = false;
    bool wages_row = true, employee_row = true, employer_row = true;
    bool fte_column = false, hours_column = false;
    int first_month = 1, last_month = 1;
    PeriodKind period_kind = PeriodKind::monthly;
    char device = 'S';                 // "S" screen, "P" printer (or disk file)
    bool quit = false;                 // the quit flag "Y"

    int choice_number() const { return choice - '0'; }
    int month_count() const { return last_month - first_month + 1; }
    // Compressed print: more than two months, or the workman's compensation report.
    bool wide() const { return last_month - first_month > 1 || choice == '6'; }
};

// The workman's compensation schools of UNERATE.DAT.
namespace wc_schools {
constexpr float elementary = 0, high_school = 1, both = 2;
}

// UNERATE.DAT: the settings of the two wage reports, kept between runs.
struct WageSettings {
    double maximum_wages = 100000;  // shown and kept, not applied (see wage_settings.cpp)
    int weeks_flag = 0;             // 1: ask for weeks worked while printing
    int weeks_worked = 0;           // written back as read
    float rate = 0.04f;             // unemployment rate, a fraction
    float schools = wc_schools::elementary;
};

struct CategorySetting {
    int category_type = 0;
    int wage_exclusions = 0;  // a blank or non-digit counts as 0
};

// Calendar months 1 to 12 (index 0 unused).
using MonthRow = std::array<double, 13>;

// The three amount kinds summed month by month, and their period totals.
struct Sums {
    MonthRow wages{}, employee{}, employer{};
    double wages_total = 0, employee_total = 0, employer_total = 0;
    void add(const Sums& other);
};

// The four workman's compensation sums, 4-byte reals as the reports have always
// carried them: elementary P and O, high school P and O.
struct WageSums {
    float elementary_p = 0, elementary_o = 0, high_p = 0, high_o = 0;
    bool all_zero() const { return elementary_p == 0 && elementary_o == 0 && high_p == 0 && high_o == 0; }
    float elementary() const { return elementary_p + elementary_o; }
    float high() const { return high_p + high_o; }
    float total() const { return elementary_p + elementary_o + high_p + high_o; }
    void add(const WageSums& other);
};

// What one section (one pass over all employees) adds up.
struct SectionState {
    Sums sums;
    double fte_total = 0, hours_total = 0;
    int employee_count = 0;
    WageSums wage_sums;
    int weeks_worked = 0;  // carried from employee to employee within the section
};

struct TaxSum {
    datafiles::RecordFile employees, accounts, deductions, ytd, categories, school;
    int employee_count = 0, category_count = 0;

    std::vector<CategorySetting> category_settings;  // 1 .. category_count
    std::array<std::string, 8> type_names;
    std::string district_name;  // 30 characters as stored
    std::vector<EmployeeEntry> employee_list;

    ReportSettings settings;
    WageSettings wage_settings;
    common::ReportDevice device;

    // The report being run.
    std::string school_name;  // of the school whose section runs
    int page = 0, line = 0;
    Sums report_sums;
    SectionState section;

    // The keys of DEDUCT.YTD, read at the first lookup (the file does not change while
    // TAX-SUM runs); each lookup probes them as the suite's binary search probes the
    // file, so that it gives the same answer for a file in or out of key order.
    datafiles::YtdKeys ytd_keys;
    bool ytd_keys_read = false;

    // The texts a report row is built in, kept from row to row.
    std::string row_line, row_ssn_lead;

    // EMPLOYEE.DED's categories by record number (a deduction slot's 2-byte value), each
    // read the first time a slot reaches its record: the file does not change while
    // TAX-SUM runs, and one record is often reached from several accounts.
    static constexpr int unread_category = -(1 << 20);  // below every 2-byte category
    static_assert(datafiles::RecordFile::max_records == INT16_MAX);
    std::vector<int> deduction_categories = std::vector<int>(INT16_MAX + 1, unread_category);
    // For the deduction report being run, what a deduction of each category does in it
    // (set at the start of each section): one entry for every 2-byte category, a
    // negative one at its 16-bit pattern.
    static constexpr std::size_t category_values = 1 << 16;
    static constexpr char selected = 1;       // the category is one of the report's
    static constexpr char reduces_wages = 2;  // withheld before the report's tax
    std::vector<char> category_roles;

    const std::string& type_name(int choice) const { return type_names[static_cast<std::size_t>(choice)]; }
    int wage_exclusions(int category) const;
    // The category of EMPLOYEE.DED record `record` (a record number below 1 raises 63,
    // each time it is asked for).
    int deduction_category(std::int16_t record) {
        if (record >= 1) {
            const int category = deduction_categories[static_cast<std::size_t>(record)];
            if (category != unread_category) return category;
        }
        return read_deduction_category(record);
    }
    int read_deduction_category(int record);
    char role_of(int category) const {  // a category as read, a 2-byte value
        return category_roles[static_cast<std::uint16_t>(category)];
    }
    // The DEDUCT.YTD record of (employee, slot, category), 0 when there is none.
    int find_ytd(int employee, int slot, int category);
};

extern const std::array<std::string_view, 13> month_names;  // 1 .. 12

// Reads a key without echo, upper-cased, until it is one of `allowed`; every other key
// sounds the beep. Esc is returned as it is when `allowed` holds it.
char read_choice_key(std::string_view allowed, bool esc_as_z = false);

// --- the pieces, one file each ---
void start_up(TaxSum& t);                       // startup.cpp
bool run_menus(TaxSum& t);                      // menus.cpp: false when the operator quits
void choose_period(TaxSum& t);                  // period.cpp
void choose_device(TaxSum& t);                  // device_choice.cpp
void run_report(TaxSum& t);                     // report_frame.cpp

}  // namespace taxreports
