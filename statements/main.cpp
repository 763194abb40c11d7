// STUBPRT, started by the payroll menu: withholding statements, the summary of ledger
// info and the business office copy with its period totals; back to WAGEMNU at the end.
//
// Place numbers of the error log, by job: 100s start-up, menu and report device;
// 200s the choice of employees for statements and the printer top-of-page; 300s the
// withholding statement; 400s the summary of ledger info; 500s the business office
// copy; 600s the business office period totals.
#include "common/program.h"
#include "statements/stubprt.h"

int main() {
    return common::run_program("STUBPRT", [] {
        statements::Stubprt p;
        statements::start_up(p);
        statements::menu_loop(p);
        common::hand_over("WAGEMNU");
    });
}
