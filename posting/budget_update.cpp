#include "common/console_routines.h"
#include "common/program.h"
#include "datafiles/budget.h"
#include "posting/rollup.h"

namespace posting {

namespace {
constexpr std::string_view updating_text = "     UPDATING ACCOUNT BUDGETS";
}

void update_budgets(Rollup& r, Posting& p) {
    common::new_line();
    common::print_line(updating_text);

    RecordImage budget = common::guarded(400, [&] { return RecordImage(r.budget); });
    // Every record is rewritten, also one whose total is 0; the total at index 0 (pay
    // charged to an account BUDGET does not have) goes nowhere.
    const int count = common::guarded(410, [&] { return r.budget.count(); });
    datafiles::Record record(datafiles::BudgetRecord::length);
    for (int n = 1; n <= count; ++n) {
        const double total = n < static_cast<int>(p.budget_totals.size()) ? p.budget_totals[static_cast<std::size_t>(n)] : 0.0;
        budget.read(n, record);
        record.set(datafiles::BudgetRecord::posted_expenditure,
                   record.get(datafiles::BudgetRecord::posted_expenditure) + total);
        common::guarded(420, [&] { budget.write(n, record); });
    }

    // The four files change together: nothing reaches them before this commit.
    std::vector<datafiles::FileImage> images;
    for (RecordImage* image : {&p.accounts, &p.deductions, &p.ytd, &budget})
        images.push_back({image->name(), image->take_bytes()});
    common::guarded(430, [&] { datafiles::commit_files(images); });
}

}  // namespace posting
