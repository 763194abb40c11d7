// Placeholder until the "CASH" job lands in this file: it stops through the error
// handler (code 39) instead of pretending to have done anything.
#include "checkbook/jobs.h"
#include "checkbook/places.h"
#include "common/program.h"
#include "platform/errors.h"

namespace checkbook {

void cash_register(Checkbook&) {
    common::guarded(place::cash_register, [] { platform::raise(platform::code::no_case, "the CASH job is not built yet"); });
}

}  // namespace checkbook
