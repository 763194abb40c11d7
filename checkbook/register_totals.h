// The fund and expense category totals that close the payroll check register: built
// from the account table and the category table the register fills.
#pragma once
#include <string>

#include "checkbook/jobs.h"
#include "checkbook/register_tables.h"
#include "common/report_device.h"

namespace checkbook {

struct RegisterTables {
    TotalsTable accounts;    // by account text; void lines are not in it
    TotalsTable categories;  // by category name, salary lines under salary_category
};

// Writes the payroll account line items with fund, fund group and grand totals, then
// the expense category totals. `register_lines_written` is false in a totals-only
// run. An Esc sets the abort flag and skips the rest.
void print_register_totals(Checkbook& book, common::ReportDevice& dev, RegisterTables& tables,
                           const std::string& month_abbreviation, bool register_lines_written);

}  // namespace checkbook
