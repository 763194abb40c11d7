#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/terminal_keys.h"

namespace keys = platform::keys;
using platform::KeyDecoder;

namespace {

// Every key the bytes give, resolving a sequence left unfinished at the end as the
// console does once the Esc delay has passed.
std::vector<std::string> decode_all(const std::string& bytes) {
    KeyDecoder d;
    d.feed(bytes);
    std::vector<std::string> out;
    while (auto k = d.next()) out.push_back(*k);
    while (auto k = d.next(true)) {
        out.push_back(*k);
        while (auto k2 = d.next()) out.push_back(*k2);
    }
    EXPECT_TRUE(d.empty()) << "bytes left over";
    return out;
}

std::string show(const std::vector<std::string>& ks) {
    std::string s;
    for (const auto& k : ks) {
        s += "[";
        for (unsigned char c : k) s += std::to_string(c) + " ";
        s += "]";
    }
    return s;
}

struct Case {
    const char* family;
    std::string bytes;
    std::string key;
};

std::string E(const char* rest) { return std::string("\x1b") + rest; }

const std::vector<Case> one_key_cases = {
    // Cursor keys: normal mode, application mode, with modifiers, rxvt's shifted ones.
    {"xterm", E("[A"), keys::up},
    {"xterm", E("[B"), keys::down},
    {"xterm", E("[C"), keys::right},
    {"xterm", E("[D"), keys::left},
    {"xterm app", E("OA"), keys::up},
    {"xterm app", E("OB"), keys::down},
    {"xterm app", E("OC"), keys::right},
    {"xterm app", E("OD"), keys::left},
    {"xterm ctrl", E("[1;5A"), keys::up},
    {"xterm shift", E("[1;2D"), keys::left},
    {"rxvt shift", E("[a"), keys::up},
    {"rxvt ctrl", E("Od"), keys::left},
    // Home and End in all their forms.
    {"xterm", E("[H"), keys::home},
    {"xterm", E("[F"), keys::end},
    {"xterm app", E("OH"), keys::home},
    {"xterm app", E("OF"), keys::end},
    {"vt220/linux", E("[1~"), keys::home},
    {"vt220/linux", E("[4~"), keys::end},
    {"rxvt", E("[7~"), keys::home},
    {"rxvt", E("[8~"), keys::end},
    {"rxvt shift", E("[7$"), keys::home},
    {"rxvt ctrl", E("[8^"), keys::end},
    // The editing block.
    {"vt220", E("[2~"), keys::ins},
    {"vt220", E("[3~"), keys::del},
    {"vt220", E("[5~"), keys::pgup},
    {"vt220", E("[6~"), keys::pgdn},
    {"xterm ctrl", E("[3;5~"), keys::del},
    // Function keys: xterm's SS3 form, the VT220 numbers, the Linux console's own.
    {"xterm", E("OP"), keys::f(1)},
    {"xterm", E("OQ"), keys::f(2)},
    {"xterm", E("OR"), keys::f(3)},
    {"xterm", E("OS"), keys::f(4)},
    {"xterm shift", E("[1;2P"), keys::f(1)},
    {"vt220", E("[11~"), keys::f(1)},
    {"vt220", E("[12~"), keys::f(2)},
    {"vt220", E("[13~"), keys::f(3)},
    {"vt220", E("[14~"), keys::f(4)},
    {"vt220", E("[15~"), keys::f(5)},
    {"vt220", E("[17~"), keys::f(6)},
    {"vt220", E("[18~"), keys::f(7)},
    {"vt220", E("[19~"), keys::f(8)},
    {"vt220", E("[20~"), keys::f(9)},
    {"vt220", E("[21~"), keys::f(10)},
    {"linux", E("[[A"), keys::f(1)},
    {"linux", E("[[B"), keys::f(2)},
    {"linux", E("[[C"), keys::f(3)},
    {"linux", E("[[D"), keys::f(4)},
    {"linux", E("[[E"), keys::f(5)},
    // Plain keys as the programs count them.
    {"enter CR", "\r", std::string(1, 13)},
    {"enter LF", "\n", std::string(1, 13)},
    {"keypad enter", E("OM"), std::string(1, 13)},
    {"backspace DEL", "\x7f", std::string(1, 8)},
    {"backspace BS", "\b", std::string(1, 8)},
    {"tab", "\t", std::string(1, 9)},
    {"ctrl-d", "\x04", std::string(1, 4)},
    {"ctrl-c", "\x03", std::string(1, 3)},
    {"shift-tab", E("[Z"), keys::ext(15)},
    {"keypad digit", E("Oq"), "1"},
    {"letter", "a", "a"},
    {"lone esc", "\x1b", std::string(1, 27)},
    // UTF-8 of a character the code page has comes back as its byte.
    {"utf-8 e acute", "\xc3\xa9", std::string(1, '\x82')},
    {"utf-8 n tilde", "\xc3\xb1", std::string(1, '\xa4')},
    {"utf-8 box", "\xe2\x95\x90", std::string(1, '\xcd')},
};

}  // namespace

TEST(TerminalKeys, EachSequenceGivesItsKey) {
    for (const auto& c : one_key_cases) {
        SCOPED_TRACE(std::string(c.family) + " " + show({c.bytes}));
        EXPECT_EQ(show(decode_all(c.bytes)), show({c.key}));
    }
}

TEST(TerminalKeys, SequencesArrivingTogetherAreSplitWithoutWaiting) {
    KeyDecoder d;
    d.feed(E("[A") + E("OP") + E("[3~") + "x" + E("[[B") + "\r");
    std::vector<std::string> got;
    while (auto k = d.next()) got.push_back(*k);
    EXPECT_EQ(show(got), show({keys::up, keys::f(1), keys::del, "x", keys::f(2), std::string(1, 13)}));
    EXPECT_TRUE(d.empty());
}

TEST(TerminalKeys, EscIsToldFromASequenceOnlyAfterTheDelay) {
    KeyDecoder d;
    d.feed("\x1b");
    EXPECT_FALSE(d.next().has_value());
    EXPECT_TRUE(d.partial());
    // The rest of the sequence comes in a second read: still one key.
    d.feed("[");
    EXPECT_FALSE(d.next().has_value());
    d.feed("2");
    EXPECT_FALSE(d.next().has_value());
    d.feed("~");
    EXPECT_EQ(d.next(), keys::ins);
    EXPECT_FALSE(d.partial());
    // An Esc that nothing follows is the Esc key once the delay has passed.
    d.feed("\x1b");
    EXPECT_EQ(d.next(true), std::string(1, 27));
    EXPECT_TRUE(d.empty());
}

TEST(TerminalKeys, AnEscFollowedByOtherKeysIsEscThenThoseKeys) {
    EXPECT_EQ(show(decode_all("\x1b" "q")), show({"\x1b", "q"}));
    EXPECT_EQ(show(decode_all("\x1b\x1b")), show({"\x1b", "\x1b"}));
    EXPECT_EQ(show(decode_all("\x1b\x1b[A")), show({"\x1b", keys::up}));
    // Esc then "[" with nothing after it: typed, not a sequence.
    EXPECT_EQ(show(decode_all("\x1b[")), show({"\x1b", "["}));
    // A control byte inside a sequence ends it: Esc, "[", "1", then Enter.
    EXPECT_EQ(show(decode_all("\x1b[1\r")), show({"\x1b", "[", "1", std::string(1, 13)}));
}

TEST(TerminalKeys, UnknownSequencesAndCharactersAreDroppedWhole) {
    // F13, a mouse-free CSI, keypad 5 and a character the code page lacks vanish
    // without leaving stray letters behind.
    EXPECT_EQ(show(decode_all(E("[25~") + "a" + E("[E") + "b" + E("[200~") + "\xe2\x82\xac" + "c")),
              show({"a", "b", "c"}));
    // A broken UTF-8 byte is dropped; what follows still counts.
    EXPECT_EQ(show(decode_all("\xc3" "z")), show({"z"}));
}

TEST(TerminalKeys, PendingBytesAreKeptRawForTheNextProgram) {
    KeyDecoder d;
    d.feed("ab" + E("[A"));
    EXPECT_EQ(d.next(), "a");
    EXPECT_EQ(d.pending(), "b" + E("[A"));
    d.feed("\x1b[");
    EXPECT_EQ(d.next(), "b");
    EXPECT_EQ(d.next(), keys::up);
    EXPECT_EQ(d.pending(), "\x1b[");
    EXPECT_TRUE(d.partial());
}

TEST(TerminalKeys, CodePageCharactersComeBackFromUnicode) {
    EXPECT_EQ(platform::cp437_from_unicode(U'\u00e9'), 0x82);  // é
    EXPECT_EQ(platform::cp437_from_unicode(U'\u2588'), 0xdb);  // full block
    EXPECT_EQ(platform::cp437_from_unicode(U'\u00a0'), 0xff);  // no-break space
    EXPECT_EQ(platform::cp437_from_unicode(U'\u20ac'), -1);    // euro sign: none
    EXPECT_EQ(platform::cp437_from_unicode(U'a'), -1);         // ASCII is not mapped here
}
