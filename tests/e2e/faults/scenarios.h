// The short runs of the suite's programs that the fault walk and the crash soak repeat:
// each with its data directory, its keys and the rules its data files keep.
#pragma once
#include <vector>

#include "tests/e2e/faults/walk.h"

namespace walk {

Scenario rollup();
Scenario chkbook_returned();
Scenario chkbook_voided();
Scenario chkbook_manual_entry();
Scenario chkbook_cash();
std::vector<Scenario> sorters();
Scenario taxsum();
Scenario gatekpr();
Scenario rnksel();
Scenario stubprt(bool printer);
// Every scenario, in a fixed order.
std::vector<Scenario> scenarios();
// Those whose run changes data files (the crash soak's).
std::vector<Scenario> changing_scenarios();

}  // namespace walk
