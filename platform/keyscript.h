// The key-script notation of the headless console: plain bytes 0x20-0x7E stand for
// themselves, named keys in braces, {Poll N} makes the next key already waiting at
// the N-th keyboard poll. Line ends are ignored.
#pragma once
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform {

struct ScriptKey {
    std::string code;  // as read_key returns it
    int poll = 0;      // 0: only a waiting read gets it; N: the N-th poll gets it too
    std::string raw;   // the script text of the key, to hand on unconsumed
};

class KeyScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KeyScript {
public:
    // next_byte returns the next byte of the script, or -1 at its end.
    explicit KeyScript(std::function<int()> next_byte) : next_byte_(std::move(next_byte)) {}
    // The next key, or nothing at the end of the script. Throws KeyScriptError on a
    // name it does not know.
    std::optional<ScriptKey> next();

private:
    std::function<int()> next_byte_;
};

// The code of a named key ("Enter", "Up", "Ctrl-A", "Code 7", "Ext 59", ...), or
// nothing when the name is unknown.
std::optional<std::string> key_code_by_name(const std::string& name);

}  // namespace platform
