/*
 * Runs script texts through KeyScript and compares the keys that come out, or expects
 * KeyScriptError. The parse helper pulls keys until the script has no more, so an error anywhere
 * in a text reaches the test.
 */
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/keyscript.h"

using namespace platform;

namespace {
std::vector<ScriptKey> parse(const std::string& text) {
    // Bytes go out as unsigned char, so 0xff arrives as 255 and cannot be taken for the -1 that
    // ends the script.
    KeyScript script([text, pos = std::size_t{0}]() mutable -> int {
        return pos < text.size() ? static_cast<unsigned char>(text[pos++]) : -1;
    });
    std::vector<ScriptKey> out;
    while (auto k = script.next()) out.push_back(*k);
    return out;
}
}  // namespace

TEST(KeyScript, NamedAndPlainKeys) {
    struct Case {
        std::string script;
        std::vector<std::string> codes;
    } cases[] = {
        {"ab 1", {"a", "b", " ", "1"}},
        {"{Enter}{Esc}{Tab}{Bksp}", {"\r", "\x1b", "\t", "\b"}},
        {"{Up}{Down}{Left}{Right}", {keys::ext(72), keys::ext(80), keys::ext(75), keys::ext(77)}},
        {"{Home}{End}{PgUp}{PgDn}{Ins}{Del}",
         {keys::ext(71), keys::ext(79), keys::ext(73), keys::ext(81), keys::ext(82), keys::ext(83)}},
        {"{F1}{F10}", {keys::ext(59), keys::ext(68)}},
        {"{Ctrl-A}{Ctrl-D}{Ctrl-Z}", {"\x01", "\x04", "\x1a"}},
        {"{Code 0}{Code 255}{Ext 59}", {std::string(1, '\0'), "\xff", keys::ext(59)}},
        {"{Lbrace}}", {"{", "}"}},
        {"a\r\nb\n", {"a", "b"}},  // line ends are not keys
    };
    for (const auto& c : cases) {
        auto got = parse(c.script);
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(got.size(), c.codes.size()) << c.script;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].code, c.codes[i]) << c.script << " #" << i;
    }
}

TEST(KeyScript, PollMarksTheNextKeyOnly) {
    auto got = parse("{Poll 3}{Esc}x");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].poll, 3);
    // The raw text of a key includes the poll mark in front of it.
    EXPECT_EQ(got[0].raw, "{Poll 3}{Esc}");
    EXPECT_EQ(got[1].poll, 0);
}

TEST(KeyScript, RefusesWhatItDoesNotKnow) {
    // Some are just past a limit: F11 after F10, 256 after the largest byte. "{Poll 2}" has no key
    // to mark, and poll 0 is what an unmarked key carries.
    for (std::string bad : {"{Foo}", "{F11}", "{Code 256}", "{Ctrl-1}", "{Enter", "{Poll 2}", "\x01", "{Poll 0}x"})
        EXPECT_THROW(parse(bad), KeyScriptError) << bad;
}
