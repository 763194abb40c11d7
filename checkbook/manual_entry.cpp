// Placeholder until the "ENTER" job lands in this file: it stops through the error
// handler (code 39) instead of pretending to have done anything.
#include "checkbook/jobs.h"
#include "checkbook/places.h"
#include "common/program.h"
#include "platform/errors.h"

namespace checkbook {

void manual_entry(Checkbook&) {
    common::guarded(place::manual_entry, [] { platform::raise(platform::code::no_case, "the ENTER job is not built yet"); });
}

}  // namespace checkbook
