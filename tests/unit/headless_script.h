// Unit tests of the screen routines: a headless console reading its keys from a string
// script, which keeps a copy of the screen each time the program waits for a key.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/context.h"
#include "platform/console.h"
#include "platform/headless_console.h"

namespace test {

class ScriptConsole : public platform::HeadlessConsole {
public:
    ScriptConsole(std::shared_ptr<std::string> script, std::string frame_log)
        : HeadlessConsole(
              [script, pos = std::size_t{0}]() mutable {
                  return pos < script->size() ? static_cast<unsigned char>((*script)[pos++]) : -1;
              },
              std::move(frame_log), false, "TEST") {}
    std::string read_key(bool wait) override {
        if (wait) waits.push_back(screen());
        return HeadlessConsole::read_key(wait);
    }
    // The screen as it stood before each waited key (waits[0]: before the first).
    std::vector<platform::ScreenBuffer> waits;
};

// Installs a console on `keys` (key-script notation) and returns it.
inline ScriptConsole& use_keys(const std::string& keys, const std::string& frame_log = "") {
    auto c = std::make_unique<ScriptConsole>(std::make_shared<std::string>(keys), frame_log);
    ScriptConsole& ref = *c;
    platform::set_console(std::move(c));
    return ref;
}

inline platform::ScreenBuffer& screen() { return platform::console().screen(); }

// Row r, columns c .. c+width-1 of a screen.
inline std::string text_at(const platform::ScreenBuffer& s, int r, int c, int width) {
    std::string out;
    for (int i = c; i < c + width; ++i) out += static_cast<char>(s.char_at(r, i));
    return out;
}

// Distinct colours, so that every test can tell which one was used.
constexpr int normal = 0x07, highlight = 0x0F, input = 0x70, bar = 0x1E, warning = 0x4F;

inline void set_colours() {
    auto& c = common::ctx();
    c = common::SharedContext{};
    c.color_normal = normal;
    c.color_highlight = highlight;
    c.color_input = input;
    c.color_bar = bar;
    c.color_warning = warning;
}

}  // namespace test
