// A test's MAINMNU: prints the context it was handed and the current directory, so
// that a test can check what GATEKPR passed on.
#include <cstdio>

#include "common/context.h"
#include "platform/files.h"

int main() {
    common::load_context();
    std::printf("%s", common::context_to_json(common::ctx()).c_str());
    std::printf("CWD %s\n", platform::current_directory().c_str());
    return 0;
}
