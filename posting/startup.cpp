#include "common/console_routines.h"
#include "common/context.h"
#include "common/program.h"
#include "datafiles/budget.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "posting/rollup.h"

namespace posting {

namespace {

constexpr std::string_view busy_title = " THE PAYROLL IS BEING POSTED AT ANOTHER STATION. ";
constexpr std::string_view busy_text = "  NOTHING HAS BEEN CHANGED.  TRY AGAIN WHEN THAT POSTING IS DONE.";
constexpr std::string_view busy_prompt = "  PRESS A KEY TO RETURN TO THE MENU ";

// Two postings at once would both start from the same files, and the second commit
// would undo the first: a ROLLUP that finds the lock taken posts nothing.
void tell_busy() {
    auto& c = common::ctx();
    common::clear_screen();
    common::locate(10, 5);
    common::set_color(c.color_warning);
    common::print_line(busy_title);
    common::set_color(c.color_normal);
    common::new_line();
    common::print_line(busy_text);
    common::new_line();
    common::print(busy_prompt);
    common::wait_key();
}

}  // namespace

bool start_up(Rollup& r) {
    common::set_color(common::ctx().color_normal);
    bool locked = common::guarded(110, [&] { return r.lock.try_acquire(); });
    if (!locked) {
        tell_busy();
        return false;
    }
    // A ROLLUP at another station may have been stopped after its commit point in the
    // moment between this program's start and the lock: its files are settled before
    // this posting reads them, or this commit would put the old contents back.
    common::guarded(115, [&] { datafiles::settle_pending_commit(); });
    common::guarded(120, [&] {
        r.employees.open(std::string(datafiles::EmployeeRecord::file_name), datafiles::EmployeeRecord::length);
        r.categories.open(std::string(datafiles::CategoryRecord::file_name), datafiles::CategoryRecord::length);
        r.budget.open(std::string(datafiles::BudgetRecord::file_name), datafiles::BudgetRecord::length);
        r.deductions.open(std::string(datafiles::DeductionRecord::file_name), datafiles::DeductionRecord::length);
        r.accounts.open(std::string(datafiles::PayAccountRecord::file_name), datafiles::PayAccountRecord::length);
        r.ytd.open(std::string(datafiles::YtdRecord::file_name), datafiles::YtdRecord::length);
    });
    common::guarded(130, [&] {
        r.budget_count = r.budget.count();
        r.budget_index.build(r.budget);
    });
    return true;
}

}  // namespace posting
