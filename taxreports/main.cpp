// TAX-SUM: the federal and state payroll reports, workman's compensation and
// unemployment. Started by FILINGS, hands control back to it.
//
// Place numbers of the guarded steps (the error log names them):
//   100s start-up (files, tables, employee list)   500s report frame
//   200s menus and category choice                 600s deduction reports
//   400s device choice                             800s wage reports
#include "common/console_routines.h"
#include "common/context.h"
#include "common/program.h"
#include "taxreports/taxsum.h"

int main() {
    return common::run_program("FEDSTAT", [] {
        // Not static: every way out (the end of a headless key script included) ends
        // the process by exit, and a static's destructor would then close its files
        // after the registry of open files is gone.
        taxreports::TaxSum t;
        taxreports::start_up(t);
        for (;;) {
            t.device.close();
            t.settings.quit = false;
            if (!taxreports::run_menus(t)) break;
            taxreports::choose_device(t);
            taxreports::run_report(t);
        }
        common::set_color(common::ctx().color_normal);
        common::clear_screen();
        t.device.close();
        common::hand_over("FILINGS");
    });
}
