// Placeholder until the "VOID" job lands in this file: it stops through the error
// handler (code 39) instead of pretending to have done anything.
#include "checkbook/jobs.h"
#include "checkbook/places.h"
#include "common/program.h"
#include "platform/errors.h"

namespace checkbook {

void voided_checks(Checkbook&) {
    common::guarded(place::voided_checks, [] { platform::raise(platform::code::no_case, "the VOID job is not built yet"); });
}

}  // namespace checkbook
