// CHKBOOK: start-up, one job chosen by `option_word`, hand-back to WAGEMNU.
//
// Place numbers (checkbook/places.h) go by hundreds per job: 100s start-up and
// dispatch, 200s outstanding check listing, 300s payroll check register, 400s its
// fund and category totals, 500s returned checks, 600s manual check entry, 700s
// voided checks, 800s cash in/out register.
#include "checkbook/jobs.h"
#include "checkbook/places.h"
#include "common/context.h"
#include "common/program.h"
#include "platform/errors.h"

int main() {
    return common::run_program("CHKBOOK", [] {
        // The disk-file prompt is not running: a failing step is tried again.
        common::continue_after_error() = false;
        checkbook::Checkbook book;
        book.start_up();
        const std::string word = common::ctx().option_word;
        checkbook::Job job = checkbook::job_for(word);
        if (!job)
            common::guarded(checkbook::place::dispatch, [&] {
                // No job of this program has that name: an internal error of the
                // calling menu, logged and fatal.
                platform::raise(platform::code::no_case, "no job for option word \"" + word + "\"");
            });
        job(book);
        checkbook::hand_back();
    });
}
