// Unit tests of screen routines run on a headless console fed from a string.
#pragma once
#include <memory>
#include <string>

#include "common/context.h"
#include "platform/console.h"
#include "platform/headless_console.h"

namespace testing_support {

// Installs a headless console whose key script is `keys`; frames and tones go to
// `log` when it is not empty. Returns the console for inspection.
inline platform::HeadlessConsole& use_script(const std::string& keys, const std::string& log = {}) {
    auto source = [keys, pos = std::size_t{0}]() mutable -> int {
        return pos < keys.size() ? static_cast<unsigned char>(keys[pos++]) : -1;
    };
    auto con = std::make_unique<platform::HeadlessConsole>(source, log, false, "TEST");
    auto& ref = *con;
    platform::set_console(std::move(con));
    return ref;
}

// The colours a signed-on user would have, so that drawn text is visible in tests.
inline void set_test_colors() {
    auto& c = common::ctx();
    c.color_normal = 7;
    c.color_background = 0;
    c.color_highlight = 15;
    c.color_input = 112;
    c.color_bar = 31;
    c.color_warning = 79;
}

inline std::string row_text(int row) {
    std::string s;
    auto& scr = platform::console().screen();
    for (int c = 1; c <= platform::screen_cols; ++c) s += static_cast<char>(scr.char_at(row, c));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace testing_support
