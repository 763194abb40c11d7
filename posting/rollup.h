// ROLLUP: posts one month of payroll. For every employee and every paid pay account the
// month's pay goes into the account's `posted_pay`, each deduction's amount into its
// `year_to_date` and into the month slots of its DEDUCT.YTD record, and the pay and the
// employer's shares into `posted_expenditure` of the BUDGET accounts charged with them.
//
// The posting is computed in memory and the four files it changes (EMPLOYEE.ACT,
// EMPLOYEE.DED, DEDUCT.YTD, BUDGET) are replaced together in one commit, so a posting
// that is stopped at any point (an error, a full disk, a killed process, a power cut)
// has changed either all of them or none. One ROLLUP at a time may run on a data
// directory: it holds the commit lock from its start to its hand-over.
#pragma once
#include <string>
#include <vector>

#include "datafiles/commit_journal.h"
#include "datafiles/lookups.h"
#include "datafiles/record_file.h"
#include "posting/record_image.h"

namespace posting {

struct Rollup {
    datafiles::CommitLock lock;
    datafiles::RecordFile employees, categories, budget, deductions, accounts, ytd;
    datafiles::BudgetIndex budget_index;
    // One total per BUDGET record, index 0 collecting what no budget account takes.
    int budget_count = 0;
};

// The posting of one month, computed on copies of the files.
struct Posting {
    int month = 0;
    RecordImage accounts, deductions, ytd;
    std::vector<double> budget_totals;
};

// The three-letter names of the calendar months 1 to 12.
const std::string& month_abbreviation(int month);

// Start: takes the commit lock and opens the six files. False when another ROLLUP is
// posting in this directory (the operator was told so and pressed a key).
bool start_up(Rollup& r);

// The month list and the confirmation: the month to post, or 0 when the operator quits.
int choose_month();

// The posting of every employee, with its progress line and the message for a missing
// year-to-date record; nothing is written to the files yet.
Posting post_month(const Rollup& r, int month);

// Adds the budget totals to BUDGET and commits the four files.
void update_budgets(Rollup& r, Posting& p);

}  // namespace posting
