/*
 * Turns key-script text into key codes. KeyScript::next pulls bytes one at a time until it has a
 * whole key: a plain byte stands as its own code, and a braced name is either a poll number kept
 * for the key that follows or a name that key_code_by_name looks up. The raw text grows alongside,
 * and text that cannot be read as a key throws KeyScriptError.
 */
#include "platform/keyscript.h"

#include <cctype>
#include <map>

#include "platform/keys.h"

namespace platform {

namespace {

// Gives a number only when digits alone follow the prefix and the value is at most max: with "Code
// ", "Code 7" gives 7, "Code 256" nothing.
std::optional<int> number_after(const std::string& name, const std::string& prefix, int max = 255) {
    if (name.rfind(prefix, 0) != 0) return std::nullopt;
    std::string digits = name.substr(prefix.size());
    // Seven digits keep stoi within int, and are just enough for the 9999999 that Poll allows.
    if (digits.empty() || digits.size() > 7) return std::nullopt;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    int n = std::stoi(digits);
    if (n > max) return std::nullopt;
    return n;
}

}  // namespace

std::optional<std::string> key_code_by_name(const std::string& name) {
    using namespace keys;
    static const std::map<std::string, std::string> named = {
        {"Enter", std::string(1, enter)}, {"Esc", std::string(1, esc)},  {"Tab", std::string(1, tab)},
        {"Bksp", std::string(1, bksp)},   {"Up", up},                    {"Down", down},
        {"Left", left},                   {"Right", right},              {"Home", home},
        {"End", end},                     {"PgUp", pgup},                {"PgDn", pgdn},
        {"Ins", ins},                     {"Del", del},                  {"Lbrace", "{"},
    };
    if (auto it = named.find(name); it != named.end()) return it->second;
    if (name.size() == 6 && name.rfind("Ctrl-", 0) == 0 && name[5] >= 'A' && name[5] <= 'Z')
        return std::string(1, ctrl(name[5]));
    // F10 gives scan code 59 + 10 - 1 = 68; F0 and F11 match no later form and end as unknown.
    if (name.size() >= 2 && name[0] == 'F') {
        auto n = number_after(name, "F");
        if (n && *n >= 1 && *n <= 10) return f(*n);
    }
    // "Code 0" is a single zero byte, so is_extended does not take it for a cursor or function
    // key.
    if (auto n = number_after(name, "Code ")) return std::string(1, static_cast<char>(*n));
    if (auto n = number_after(name, "Ext ")) return ext(*n);
    return std::nullopt;
}

std::optional<ScriptKey> KeyScript::next() {
    ScriptKey key;
    for (;;) {
        int b = next_byte_();
        if (b < 0) {
            // Only an earlier {Poll N} can have filled raw here, and it still lacks its key.
            if (!key.raw.empty()) throw KeyScriptError("key script ends after " + key.raw);
            return std::nullopt;
        }
        if (b == '\n' || b == '\r') continue;
        if (b != '{') {
            if (b < 0x20 || b > 0x7E)
                throw KeyScriptError("byte " + std::to_string(b) + " in key script is not a key; write {Code " +
                                     std::to_string(b) + "}");
            key.code = std::string(1, static_cast<char>(b));
            key.raw += static_cast<char>(b);
            return key;
        }
        std::string name;
        for (;;) {
            int c = next_byte_();
            if (c < 0 || c == '\n' || c == '\r') throw KeyScriptError("unclosed {" + name + " in key script");
            if (c == '}') break;
            name += static_cast<char>(c);
            if (name.size() > 20) throw KeyScriptError("unknown key name {" + name + " in key script");
        }
        // A poll entry is no key by itself, so the loop goes on: "{Poll 3}{Up}" comes back from
        // one call as Up with poll 3 and both names in raw.
        if (auto n = number_after(name, "Poll ", 9999999)) {
            if (*n < 1) throw KeyScriptError("{Poll 0} in key script: polls count from 1");
            key.poll = *n;
            key.raw += "{" + name + "}";
            continue;
        }
        auto code = key_code_by_name(name);
        if (!code) throw KeyScriptError("unknown key name {" + name + "} in key script");
        key.code = *code;
        key.raw += "{" + name + "}";
        return key;
    }
}

}  // namespace platform
