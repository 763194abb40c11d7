// How fast a key is answered on a real terminal: the common routines run with the
// terminal console on a pseudo-terminal, and a second thread plays the operator.
#pragma once

namespace bench {

// Prints the table of typing into edit_field, moving choose_item's mark and the
// check_pause poll of a screen report (99th percentile and worst time, bytes written);
// false when a key misses its target (5 ms at the 99th percentile, under 64 bytes for a
// typed character).
bool print_interactive_latency();

}  // namespace bench
