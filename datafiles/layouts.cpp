/*
 * Gathers the layouts that the record headers declare into one constant table and answers two
 * questions from it: which layout a tool kind name has, and which layout a file on disk has. A
 * file name is first reduced to its upper-case last part and then tried as a month check file, as
 * a per-school file by its stem, and last against the fixed names in the table. Month check file
 * names can also be had by fiscal month.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "datafiles/budget.h"
#include "datafiles/checks.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/layout.h"
#include "datafiles/school.h"
#include "datafiles/sort_control.h"
#include "datafiles/users.h"

namespace datafiles {

namespace {

// The span points at R::fields itself, not at a copy, so that table must be a static member of R
// that lasts as long as the layouts do.
template <class R>
constexpr Layout layout_of(std::string_view kind, std::string_view file_name) {
    return {kind, file_name, R::length, std::span<const FieldInfo>(R::fields)};
}

// Lookups walk this table from the top and return pointers into it. The size is written out: one
// entry too many does not compile, but one too few leaves an empty Layout at the end.
// "JUL.PAY..JUN.PAY" is a label for twelve files, not a name to match.
const std::array<Layout, 15> layouts{
    layout_of<SchoolRecord>("school", SchoolRecord::file_name),
    layout_of<FundRecord>("funds", FundRecord::file_stem),
    layout_of<CheckLine>("month_checks", "JUL.PAY..JUN.PAY"),
    layout_of<OutstandingLine>("outstanding", OutstandingLine::file_name),
    layout_of<CashTransaction>("cash", CashTransaction::file_name),
    layout_of<OutstandingListEntry>("outstanding_list", OutstandingListEntry::file_name),
    layout_of<EmployeeRecord>("employee", EmployeeRecord::file_name),
    layout_of<PayAccountRecord>("pay_account", PayAccountRecord::file_name),
    layout_of<DeductionRecord>("deduction", DeductionRecord::file_name),
    layout_of<CategoryRecord>("category", CategoryRecord::file_name),
    layout_of<YtdRecord>("ytd", YtdRecord::file_name),
    layout_of<BudgetRecord>("budget", BudgetRecord::file_name),
    layout_of<UserRecord>("users", UserRecord::file_name),
    layout_of<SortControlRecord>("sort_control", SortControlRecord::file_name),
    layout_of<PassInfoRecord>("passinfo", PassInfoRecord::file_stem),
};

std::string upper(std::string_view s) {
    std::string u(s);
    // toupper is undefined for negative values, which a plain char above 127 can be; hence the
    // cast.
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

}  // namespace

std::span<const Layout> all_layouts() { return layouts; }

const Layout* layout_for_kind(std::string_view kind) {
    for (const Layout& l : layouts)
        if (l.kind == kind) return &l;
    return nullptr;
}

// Example: "data/jul.pay" becomes "JUL.PAY", is found among the month names and gives the
// month_checks layout.
const Layout* layout_for_file(std::string_view path) {
    std::size_t slash = path.find_last_of('/');
    std::string name = upper(slash == std::string_view::npos ? path : path.substr(slash + 1));
    auto kind = [](std::string_view k) { return layout_for_kind(k); };
    if (std::find(month_check_file_names.begin(), month_check_file_names.end(), name) != month_check_file_names.end())
        return kind("month_checks");
    // Per-school files: the stem and the school code (which may be empty).
    if (name.starts_with(FundRecord::file_stem)) return kind("funds");
    if (name.starts_with(PassInfoRecord::file_stem)) return kind("passinfo");
    // The name is in upper case by now, so a table name can match only if it is written in upper
    // case too.
    for (const Layout& l : layouts)
        if (l.file_name == name && l.kind != "month_checks") return &l;
    return nullptr;
}

std::string month_check_file_name(int fiscal_month) {
    // Checked before the subtraction below, which then gives an index from 0 to 11.
    if (fiscal_month < 1 || fiscal_month > 12)
        platform::raise(platform::code::subscript_out_of_range, "fiscal month " + std::to_string(fiscal_month));
    return std::string(month_check_file_names[static_cast<std::size_t>(fiscal_month - 1)]);
}

}  // namespace datafiles
