// ROLLUP: the payroll posting of one month. Started by WAGEMNU, hands control back to it.
//
// Place numbers of the guarded steps (the error log names them):
//   100s start-up (commit lock, a stopped commit settled, the six files, budget index)
//   300s posting of the employees (in memory)
//   400s budget update and the commit of the four files
#include "common/program.h"
#include "posting/rollup.h"

int main() {
    return common::run_program("ROLLUP", [] {
        static posting::Rollup r;
        if (posting::start_up(r)) {
            if (int month = posting::choose_month()) {
                posting::Posting p = posting::post_month(r, month);
                posting::update_budgets(r, p);
            }
        }
        common::hand_over("WAGEMNU");
    });
}
