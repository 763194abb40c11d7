/*
 * Turns account numbers into budget lookup keys and report text. Text building funnels into
 * append_account_key_text, which formats the four parts in a stack buffer and appends them in one
 * go. The fast formatter there must keep giving the same characters as last_chars over
 * number_text.
 */
#include "datafiles/account.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace datafiles {

// Only the first school character counts, so codes sharing it give equal keys; an empty code
// becomes a blank.
BudgetKey budget_key(const AccountKey& account, std::string_view school_code) {
    return {account, school_code.empty() ? ' ' : school_code.front()};
}

std::size_t BudgetKeyHash::operator()(const BudgetKey& k) const noexcept {
    // The unsigned casts keep a negative part from sign-extending over the others' bits.
    std::uint64_t h = static_cast<std::uint16_t>(k.account.fund);
    h = h * 65537u + static_cast<std::uint16_t>(k.account.program);
    h = h * 65537u + static_cast<std::uint16_t>(k.account.function);
    h = h * 65537u + static_cast<std::uint16_t>(k.account.object);
    h = h * 257u + static_cast<unsigned char>(k.school);
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// A blank holds the sign's place: 5 gives " 5", -5 gives "-5".
std::string number_text(long value) {
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

// Cuts from the left and never pads: " 1234" at width 3 gives "234".
std::string last_chars(std::string_view text, std::size_t width) {
    return std::string(text.size() > width ? text.substr(text.size() - width) : text);
}

namespace {

// The three last digits of every number below 1000, zero-padded.
constexpr auto three_digits = [] {
    std::array<std::array<char, 3>, 1000> t{};
    for (int v = 0; v < 1000; ++v)
        t[static_cast<std::size_t>(v)] = {static_cast<char>('0' + v / 100), static_cast<char>('0' + v / 10 % 10),
                                          static_cast<char>('0' + v % 10)};
    return t;
}();

// last_chars(number_text(value), width) written at `out`, without the texts between:
// a report prints an account for every line. Returns the end of what it wrote.
template <int width>
char* put_part(char* out, std::int16_t value) {
    static_assert(width == 3 || width == 4);
    // Negated as an int, because -32768 becomes 32768, which std::int16_t cannot hold.
    const int u = value < 0 ? -static_cast<int>(value) : value;
    const char* last3 = three_digits[static_cast<std::size_t>(u % 1000)].data();
    const int digits = u < 10 ? 1 : u < 100 ? 2 : u < 1000 ? 3 : u < 10000 ? 4 : 5;
    // The sign needs a place too: at width 3, 45 gives " 45", but -123 gives "123" without its
    // sign.
    if (digits < width) {
        // The whole number text: the blank or minus sign, then the digits.
        *out++ = value < 0 ? '-' : ' ';
        // For 7 the table holds "007"; skipping 3 - 1 characters leaves "7".
        std::memcpy(out, last3 + 3 - digits, static_cast<std::size_t>(digits));
        return out + digits;
    }
    // Its last `width` digits.
    if (width == 4) *out++ = static_cast<char>('0' + u / 1000 % 10);
    std::memcpy(out, last3, 3);
    return out + 3;
}

}  // namespace

void append_account_key_text(std::string& out, const AccountKey& a) {
    // At most 13 part characters and 3 dashes are written, 16 in all.
    char text[32];
    char* p = put_part<3>(text, a.fund);
    *p++ = '-';
    p = put_part<3>(p, a.program);
    *p++ = '-';
    p = put_part<4>(p, a.function);
    *p++ = '-';
    p = put_part<3>(p, a.object);
    out.append(text, p);
}

std::string account_key_text(const AccountKey& a) {
    std::string text;
    append_account_key_text(text, a);
    return text;
}

std::string check_account_text(const AccountNumber& a, std::string_view operating_unit_flag,
                               std::string_view project_reporter_flag) {
    std::string t = account_key_text(a);
    // Only an exact "Y" adds the part.
    if (operating_unit_flag == "Y") t += "-" + a.operating_unit;
    if (project_reporter_flag == "Y") t += "-" + a.project_reporter;
    return t;
}

}  // namespace datafiles
