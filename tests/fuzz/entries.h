// The entry functions of the fuzz targets: each takes arbitrary bytes and feeds them to
// one reader of outside input. They return normally for every input the reader refuses
// the way it is meant to (a SuiteError, a ContextError, a KeyScriptError, a ToolError);
// anything else (a crash, a sanitizer report, another exception, a loop that does not
// end) is a finding. The libFuzzer drivers and the plain regression runner both call
// them, so every finding kept in a corpus stays a regression case of `make test`.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fuzz {

using Entry = void (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;  // also the name of its corpus directory under tests/fuzz/
    Entry entry;
};

std::span<const Target> all_targets();
const Target* target_by_name(std::string_view name);

}  // namespace fuzz
