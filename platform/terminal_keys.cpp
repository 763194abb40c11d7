#include "platform/terminal_keys.h"

#include <array>
#include <utility>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace platform {

namespace {

constexpr char esc = 27;
constexpr int scan_shift_tab = 15, scan_ctrl_at = 3, scan_f11 = 133, scan_f12 = 134;

// What the bytes at the head of the buffer are.
struct Step {
    enum Kind { key, drop, incomplete } kind;
    std::size_t len = 0;  // bytes taken (key and drop)
    std::string code;     // the key (key)
};

Step key_of(std::size_t len, std::string code) { return {Step::key, len, std::move(code)}; }
Step dropped(std::size_t len) { return {Step::drop, len, {}}; }
Step incomplete() { return {Step::incomplete, 0, {}}; }
// An Esc that begins no sequence: the key Esc, and what follows is read on its own.
Step lone_esc() { return key_of(1, std::string(1, esc)); }

// The number at the start of a parameter string ("5" of "5;3"), or 0.
int first_number(std::string_view params) {
    int n = 0;
    for (char c : params) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n > 10000) break;
    }
    return n;
}

// The keys VT220, xterm and rxvt send as ESC [ n ~ (rxvt: n $ and n ^ with Shift and
// Ctrl, which the programs take as the key itself).
std::string tilde_key(int n) {
    switch (n) {
        case 1: case 7: return keys::home;
        case 2: return keys::ins;
        case 3: return keys::del;
        case 4: case 8: return keys::end;
        case 5: return keys::pgup;
        case 6: return keys::pgdn;
        case 11: case 12: case 13: case 14: case 15: return keys::f(n - 10);
        case 17: case 18: case 19: case 20: case 21: return keys::f(n - 11);
        case 23: return keys::ext(scan_f11);
        case 24: return keys::ext(scan_f12);
        default: return {};
    }
}

// Final letters shared by ESC [ and ESC O: cursor keys, Home, End, F1-F4.
std::string letter_key(char f) {
    switch (f) {
        case 'A': case 'a': return keys::up;
        case 'B': case 'b': return keys::down;
        case 'C': case 'c': return keys::right;
        case 'D': case 'd': return keys::left;
        case 'H': return keys::home;
        case 'F': return keys::end;
        case 'P': case 'Q': case 'R': case 'S': return keys::f(f - 'P' + 1);
        default: return {};
    }
}

Step decode_csi(std::string_view b) {
    // b starts with ESC [. Linux console F1-F5: ESC [ [ A .. ESC [ [ E.
    if (b.size() < 3) return incomplete();
    if (b[2] == '[') {
        if (b.size() < 4) return incomplete();
        if (b[3] >= 'A' && b[3] <= 'E') return key_of(4, keys::f(b[3] - 'A' + 1));
        return dropped(4);
    }
    constexpr std::size_t longest = 24;
    std::size_t i = 2;
    while (i < b.size() && i < longest) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (c == '$') break;  // rxvt's Shift variants end in "$"
        if (c >= 0x20 && c <= 0x3F) {
            ++i;
            continue;
        }
        break;
    }
    if (i >= longest) return lone_esc();
    if (i == b.size()) return incomplete();
    unsigned char f = static_cast<unsigned char>(b[i]);
    if (f < 0x40 && f != '$') return lone_esc();  // a control byte inside: not a sequence
    if (f > 0x7E) return lone_esc();
    std::size_t len = i + 1;
    std::string_view params = b.substr(2, i - 2);
    std::string code;
    if (f == '~' || f == '$' || f == '^' || f == '@')
        code = tilde_key(first_number(params));
    else if (f == 'Z')
        code = keys::ext(scan_shift_tab);
    else
        code = letter_key(static_cast<char>(f));
    if (code.empty()) return dropped(len);
    return key_of(len, code);
}

Step decode_ss3(std::string_view b) {
    // b starts with ESC O; some terminals put a modifier digit before the letter.
    std::size_t i = 2;
    while (i < b.size() && i < 6 && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) ++i;
    if (i == b.size()) return incomplete();
    char f = b[i];
    std::size_t len = i + 1;
    if (f == 'M') return key_of(len, std::string(1, keys::enter));
    if (f == 'X') return key_of(len, "=");
    if (f >= 'j' && f <= 'y') {
        // The numeric keypad in application mode: * + , - . / 0 .. 9.
        static constexpr char pad[] = "*+,-./0123456789";
        return key_of(len, std::string(1, pad[f - 'j']));
    }
    std::string code = letter_key(f);
    if (code.empty()) {
        if (static_cast<unsigned char>(f) < 0x20) return lone_esc();
        return dropped(len);
    }
    return key_of(len, code);
}

Step decode_escape(std::string_view b) {
    if (b.size() < 2) return incomplete();
    if (b[1] == '[') return decode_csi(b);
    if (b[1] == 'O') return decode_ss3(b);
    return lone_esc();
}

Step decode_utf8(std::string_view b) {
    unsigned char lead = static_cast<unsigned char>(b[0]);
    std::size_t len;
    char32_t cp;
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        cp = lead & 0x07;
    } else {
        return dropped(1);
    }
    for (std::size_t i = 1; i < len; ++i) {
        if (i == b.size()) return incomplete();
        unsigned char c = static_cast<unsigned char>(b[i]);
        if ((c & 0xC0) != 0x80) return dropped(i);
        cp = (cp << 6) | (c & 0x3F);
    }
    int byte = cp437_from_unicode(cp);
    if (byte < 0) return dropped(len);
    return key_of(len, std::string(1, static_cast<char>(byte)));
}

Step decode(std::string_view b) {
    unsigned char c = static_cast<unsigned char>(b[0]);
    if (c == esc) return decode_escape(b);
    if (c == '\r' || c == '\n') return key_of(1, std::string(1, keys::enter));
    if (c == 127 || c == 8) return key_of(1, std::string(1, keys::bksp));
    if (c == 0) return key_of(1, keys::ext(scan_ctrl_at));  // Ctrl-@, as the PC reports it
    if (c < 0x80) return key_of(1, std::string(1, static_cast<char>(c)));
    return decode_utf8(b);
}

char32_t first_code_point(const char* utf8) {
    auto u = [&](int i) { return static_cast<unsigned char>(utf8[i]); };
    if (u(0) < 0x80) return u(0);
    if (u(0) < 0xE0) return ((u(0) & 0x1F) << 6) | (u(1) & 0x3F);
    if (u(0) < 0xF0) return ((u(0) & 0x0F) << 12) | ((u(1) & 0x3F) << 6) | (u(2) & 0x3F);
    return ((u(0) & 0x07) << 18) | ((u(1) & 0x3F) << 12) | ((u(2) & 0x3F) << 6) | (u(3) & 0x3F);
}

}  // namespace

int cp437_from_unicode(char32_t ch) {
    static const std::array<char32_t, 128> upper = [] {
        std::array<char32_t, 128> a{};
        for (int b = 0x80; b <= 0xFF; ++b) a[b - 0x80] = first_code_point(cp437_to_utf8(static_cast<unsigned char>(b)));
        return a;
    }();
    if (ch < 0x80) return -1;
    for (int i = 0; i < 128; ++i)
        if (upper[i] == ch) return 0x80 + i;
    return -1;
}

std::optional<std::string> KeyDecoder::next(bool timed_out) {
    while (!buf_.empty()) {
        Step s = decode(buf_);
        if (s.kind == Step::incomplete) {
            if (!timed_out) return std::nullopt;
            // Nothing more came: an Esc typed on its own, or a broken character.
            if (buf_[0] == esc) s = lone_esc();
            else s = dropped(buf_.size());
        }
        buf_.erase(0, s.len);
        if (s.kind == Step::key) return s.code;
    }
    return std::nullopt;
}

bool KeyDecoder::partial() const {
    std::string_view rest = buf_;
    while (!rest.empty()) {
        Step s = decode(rest);
        if (s.kind == Step::incomplete) return true;
        if (s.kind == Step::key) return false;
        rest.remove_prefix(s.len);
    }
    return false;
}

}  // namespace platform
