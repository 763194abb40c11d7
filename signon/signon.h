// GATEKPR: finds the program and station directories, signs a user on by password,
// loads the user's settings into the shared context and hands over to MAINMNU.
#pragma once
#include <string>
#include <vector>

namespace signon {

// The whole run, from the command-line words to the hand-over (or the refusal).
void run_gatekeeper(const std::vector<std::string>& words);

// The mask of a typed password: an up arrow (code 24) for "A" to "Z", a down arrow
// (code 25) for "a" to "z", "." for everything else, blanks included.
std::string password_mask(const std::string& typed);

}  // namespace signon
