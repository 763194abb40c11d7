// The libFuzzer driver of one target; SUITE_FUZZ_TARGET names it at build time.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Target* target = [] {
        const fuzz::Target* t = fuzz::target_by_name(SUITE_FUZZ_TARGET);
        if (!t) {
            std::fprintf(stderr, "no fuzz target %s\n", SUITE_FUZZ_TARGET);
            std::abort();
        }
        return t;
    }();
    target->entry(data, size);
    return 0;
}
