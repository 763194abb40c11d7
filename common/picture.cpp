#include "common/picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "datafiles/record_file.h"

namespace common {

namespace {

using Piece = Picture::Piece;

bool field_starts(std::string_view p, std::size_t i) {
    if (p[i] == '#') return true;
    if (p[i] == '$' && i + 1 < p.size() && p[i + 1] == '$') return true;
    return p[i] == '.' && i + 1 < p.size() && p[i + 1] == '#';
}

std::vector<Piece> parse(std::string_view p) {
    std::vector<Piece> pieces;
    std::size_t i = 0;
    while (i < p.size()) {
        if (!field_starts(p, i)) {
            if (pieces.empty() || pieces.back().field) pieces.push_back({});
            pieces.back().literal += p[i++];
            continue;
        }
        Piece f;
        f.field = true;
        if (p[i] == '$') {
            f.dollar = true;
            f.int_positions = 2;
            i += 2;
        }
        while (i < p.size() && (p[i] == '#' || p[i] == ',')) {
            if (p[i] == ',') f.commas = true;
            ++f.int_positions;
            ++i;
        }
        if (i < p.size() && p[i] == '.') {
            f.point = true;
            ++i;
            while (i < p.size() && p[i] == '#') {
                ++f.decimals;
                ++i;
            }
        }
        pieces.push_back(f);
    }
    return pieces;
}

// The decimal digits of |value| rounded to `decimals` places, half away from zero on
// the exact binary value: "123456" for 1234.555 and 2 places is impossible to get
// wrong this way, because the expansion printed is the exact one (a double has a
// finite decimal expansion: 53 - exponent digits after the point at most).
struct Rounded {
    std::string int_digits;  // without leading zeros; "" when the whole part is 0
    std::string dec_digits;  // exactly `decimals` digits
    bool zero() const {
        return int_digits.empty() && dec_digits.find_first_not_of('0') == std::string::npos;
    }
};

// The same rounding in integers, for the values reports are made of: |value| = m x 2^e
// with a 53-bit m, so |value| x 10^decimals is m x 10^decimals / 2^-e exactly, and its
// remainder against one half decides the last digit. Up to 18 places and for whole
// numbers below 2^60 everything fits in 128 bits; false where it does not.
constexpr auto powers_of_ten = [] {
    std::array<std::uint64_t, 19> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

bool scaled_in_integers(double absval, int decimals, unsigned __int128& q) {
    if (decimals < 0 || decimals > 18) return false;
    int exp2 = 0;
    double frac = std::frexp(absval, &exp2);
    constexpr double two_to_53 = 9007199254740992.0;  // frac x 2^53 is exact: frac is below 1
    const auto m = static_cast<std::uint64_t>(frac * two_to_53);
    const int e = exp2 - 53;
    const unsigned __int128 scale = powers_of_ten[static_cast<std::size_t>(decimals)];
    q = 0;
    if (e >= 0) {
        // Whole numbers below 2^60 only: m x 2^e below 2^60 times a scale below 2^60
        // fits in 128 bits (a larger shift with many places would overflow).
        if (e > 7) return false;
        q = (static_cast<unsigned __int128>(m) << e) * scale;
    } else {
        const int k = -e;
        const unsigned __int128 product = static_cast<unsigned __int128>(m) * scale;  // below 2^113
        if (k < 128) {
            q = product >> k;
            const unsigned __int128 rest = product - (q << k);
            if (rest >= (static_cast<unsigned __int128>(1) << (k - 1))) ++q;
        }  // else the product (below 2^113) is below half a unit of the last place: q stays 0
    }
    return true;
}

// The digits of q, least significant first, at least `decimals` + 1 of them.
int reversed_digits(unsigned __int128 q, int decimals, char* buf) {
    int n = 0;
    while (q > std::numeric_limits<std::uint64_t>::max()) {
        buf[n++] = static_cast<char>('0' + static_cast<int>(q % 10));
        q /= 10;
    }
    // The rest in 64 bits, whose division by 10 costs a fraction of the 128-bit one.
    auto rest = static_cast<std::uint64_t>(q);
    do {
        buf[n++] = static_cast<char>('0' + static_cast<int>(rest % 10));
        rest /= 10;
    } while (rest != 0);
    while (n < decimals + 1) buf[n++] = '0';
    return n;
}

bool round_in_integers(double absval, int decimals, Rounded& r) {
    unsigned __int128 q = 0;
    if (!scaled_in_integers(absval, decimals, q)) return false;
    char buf[48];
    int n = reversed_digits(q, decimals, buf);
    std::string digits(std::make_reverse_iterator(buf + n), std::make_reverse_iterator(buf));
    std::size_t int_len = digits.size() - static_cast<std::size_t>(decimals);
    r.dec_digits = digits.substr(int_len);
    auto nz = digits.find_first_not_of('0');
    r.int_digits = nz == std::string::npos || nz >= int_len ? std::string{} : digits.substr(nz, int_len - nz);
    return true;
}

Rounded round_exact(double absval, int decimals, bool integers = true) {
    if (Rounded fast; integers && round_in_integers(absval, decimals, fast)) return fast;
    int exp2 = 0;
    std::frexp(absval, &exp2);
    int exact = std::max(0, 53 - exp2);
    int precision = std::max(decimals + 1, exact);
    std::vector<char> buf(static_cast<std::size_t>(precision) + 400);
    std::snprintf(buf.data(), buf.size(), "%.*f", precision, absval);
    std::string s(buf.data());
    auto dot = s.find('.');
    std::string digits = s.substr(0, dot) + s.substr(dot + 1, static_cast<std::size_t>(decimals));
    bool up = s[dot + 1 + static_cast<std::size_t>(decimals)] >= '5';
    if (up) {
        int k = static_cast<int>(digits.size()) - 1;
        while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9') digits[static_cast<std::size_t>(k--)] = '0';
        if (k < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<std::size_t>(k)];
    }
    Rounded r;
    std::size_t int_len = digits.size() - static_cast<std::size_t>(decimals);
    r.int_digits = digits.substr(0, int_len);
    r.dec_digits = digits.substr(int_len);
    auto nz = r.int_digits.find_first_not_of('0');
    r.int_digits = nz == std::string::npos ? std::string{} : r.int_digits.substr(nz);
    return r;
}

std::string group(const std::string& digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[static_cast<std::size_t>(i)];
    }
    return out;
}

// format_field without its texts, written straight into `out`, for the values that
// round in integers; false (nothing written) for the others.
bool append_field(std::string& out, const Piece& f, double value) {
    unsigned __int128 q = 0;
    if (!std::isfinite(value) || !scaled_in_integers(std::fabs(value), f.decimals, q)) return false;
    char d[48];
    const int n = reversed_digits(q, f.decimals, d);
    int int_len = n - f.decimals;
    while (int_len > 0 && d[f.decimals + int_len - 1] == '0') --int_len;
    bool zero = int_len == 0;
    for (int i = 0; i < f.decimals && zero; ++i) zero = d[i] == '0';
    char text[96];
    int t = 0;
    if (value < 0 && !zero) text[t++] = '-';
    if (f.dollar) text[t++] = '$';
    const int lead = t;
    for (int i = int_len - 1; i >= 0; --i) {
        text[t++] = d[f.decimals + i];
        if (f.commas && i > 0 && i % 3 == 0) text[t++] = ',';
    }
    if (int_len == 0 && (!f.point || f.decimals == 0 || lead + 1 <= f.int_positions)) text[t++] = '0';
    const int whole = t;
    if (f.point) {
        text[t++] = '.';
        for (int i = f.decimals - 1; i >= 0; --i) text[t++] = d[i];
    }
    if (whole > f.int_positions)
        out += '%';
    else
        out.append(static_cast<std::size_t>(f.int_positions - whole), ' ');
    out.append(text, static_cast<std::size_t>(t));
    return true;
}

// Two decimal digits for each number 0 to 99: a division by 100 gives two digits.
constexpr auto digit_pairs = [] {
    std::array<char, 200> d{};
    for (std::size_t i = 0; i < 100; ++i) {
        d[2 * i] = static_cast<char>('0' + i / 10);
        d[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return d;
}();

// The two digits of r (below 100) at p.
inline void put_pair(char* p, unsigned r) {
    p[0] = digit_pairs[2 * r];
    p[1] = digit_pairs[2 * r + 1];
}

// The digits of v (below 1000) without leading zeros, none for 0, ending at `end`;
// returns where they start.
inline char* put_leading_group(char* end, unsigned v) {
    if (v >= 100) {
        end -= 3;
        end[0] = static_cast<char>('0' + v / 100);
        put_pair(end + 1, v % 100);
    } else if (v >= 10) {
        end -= 2;
        put_pair(end, v);
    } else if (v > 0) {
        *--end = static_cast<char>('0' + v);
    }
    return end;
}

// The last `count` decimal digits of q (leading zeros where q has fewer), ending at `end`.
inline void put_digits(char* end, std::uint64_t q, int count) {
    while (count >= 2) {
        const auto r = static_cast<std::size_t>(q % 100);
        q /= 100;
        end -= 2;
        put_pair(end, static_cast<unsigned>(r));
        count -= 2;
    }
    if (count > 0) *--end = static_cast<char>('0' + q % 10);
}

// The most bytes write_field_64 writes for a field: blanks up to its integer positions
// or "%", a sign, "$", 20 digits with 6 commas, the point and the places.
std::size_t widest_field_64(const Piece& f) {
    return static_cast<std::size_t>(std::max(f.int_positions, 1 + 2 + 20 + 6) + 1 + f.decimals);
}

// The common case of append_field in 64 bits: |value| = m x 2^-k with m below 2^53,
// taken from the bits of the double (no frexp), and m x 10^decimals fitting in 64
// bits, so the scaled value and the remainder that rounds it are exact in one
// multiplication and one shift. The text is written at `dst`; its length is returned,
// or -1 (nothing written) where this does not apply: the 128-bit and the exact paths
// take those values, with the same result.
// write_field_64 for an amount field (two places, no "$$", at most 16 wide) and a value
// from 2^-11 to below 2^31 whose text fits the field: the cents in 64 bits with no
// overflow possible (m x 100 is below 2^60), the digits in 32 bits. -1 (nothing
// written) for any other value.
int write_amount(char* dst, const Piece& f, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased < 1075 - 63 || biased >= 1023 + 31) return -1;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    const int k = 1075 - biased;  // 13 to 63
    const std::uint64_t product = m * 100;
    const std::uint64_t q = (product >> k) + ((product >> (k - 1)) & 1);
    auto whole = static_cast<std::uint32_t>(q / 100);
    const auto cents = static_cast<unsigned>(q % 100);
    // Right to left into `text` from its byte 48, blanks in the sixteen before.
    char text[64];
    constexpr char sixteen_blanks[] = "                ";
    std::memcpy(text + 32, sixteen_blanks, 16);
    char* const end = text + 48;
    char* p = end - 2;
    put_pair(p, cents);
    *--p = '.';
    if (whole == 0) {
        const bool negative = std::signbit(value) && q != 0;
        // "0" where the field has room for it beside the sign.
        if ((negative ? 2 : 1) <= f.int_positions) *--p = '0';
        if (negative) *--p = '-';
    } else {
        if (f.commas) {
            while (whole >= 1000) {
                const std::uint32_t group = whole % 1000;
                whole /= 1000;
                p -= 3;
                p[0] = static_cast<char>('0' + group / 100);
                put_pair(p + 1, group % 100);
                *--p = ',';
            }
        } else {
            while (whole >= 100) {
                p -= 2;
                put_pair(p, whole % 100);
                whole /= 100;
            }
        }
        p = put_leading_group(p, whole);
        if (std::signbit(value)) *--p = '-';
    }
    if (end - p > f.width) return -1;  // too wide: "%" and the text, by the general writer
    std::memcpy(dst, end - f.width, 16);
    return f.width;
}

// write_amount through a small memory of the texts written last: a payroll report
// writes the same amounts over and over (a district's deductions are mostly flat
// amounts, its pay follows a salary schedule). An amount field's text depends on its
// integer positions, its commas and the value alone, so those are the key (not the
// field itself, whose place in memory a later picture may take). Each thread has its own.
int write_amount_remembered(char* dst, const Piece& f, double value) {
    struct Remembered {
        std::uint64_t bits = 0;
        std::uint32_t shape = 0;  // 0: empty
        std::array<char, 16> text{};
    };
    static thread_local std::array<Remembered, 1024> memory;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint32_t shape = f.amount_shape;
    const std::uint64_t key = (bits ^ shape) * 0x9E3779B97F4A7C15ull;
    Remembered& slot = memory[static_cast<std::size_t>(key >> 54)];
    if (slot.shape == shape && slot.bits == bits) {
        std::memcpy(dst, slot.text.data(), slot.text.size());
        return f.width;
    }
    const int n = write_amount(dst, f, value);
    if (n > 0) {
        slot.bits = bits;
        slot.shape = shape;
        std::memcpy(slot.text.data(), dst, slot.text.size());
    }
    return n;
}

int write_field_64(char* dst, const Piece& f, double value) {
    if (f.decimals > 18) return -1;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased == 0x7ff) return -1;  // infinite or not a number
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    int k = 1074;  // a subnormal value: m x 2^-1074
    if (biased != 0) {
        m |= std::uint64_t{1} << 52;
        k = 1075 - biased;
    }
    if (k <= 0) return -1;  // 2^52 and above
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(m, powers_of_ten[static_cast<std::size_t>(f.decimals)], &product)) return -1;
    std::uint64_t q = 0;
    if (k < 64) {
        // Half a unit or more of remainder is bit k - 1 of the product.
        q = (product >> k) + ((product >> (k - 1)) & 1);
    } else if (k == 64) {
        q = product >> 63;  // the remainder is the product itself, half is 2^63
    }  // else below half a unit of the last place: 0

    // The text is written from its right end into `text`, whose sixteen bytes in front
    // of the end are blanks first; the whole part and the places are split by a
    // division by a constant for the two places of an amount.
    char text[72];
    char* const end = text + 48;
    constexpr char sixteen_blanks[] = "                ";
    std::memcpy(end - 16, sixteen_blanks, 16);
    char* p = end;
    std::uint64_t whole_part = q;
    if (f.decimals == 2) {
        whole_part = q / 100;
        p -= 2;
        put_pair(p, static_cast<unsigned>(q % 100));
    } else if (f.decimals > 0) {
        const std::uint64_t scale = powers_of_ten[static_cast<std::size_t>(f.decimals)];
        whole_part = q / scale;
        put_digits(p, q % scale, f.decimals);
        p -= f.decimals;
    }
    if (f.point) *--p = '.';
    const bool zero_whole = whole_part == 0;
    if (f.commas) {
        while (whole_part >= 1000) {
            const auto group = static_cast<unsigned>(whole_part % 1000);
            whole_part /= 1000;
            p -= 3;
            p[0] = static_cast<char>('0' + group / 100);
            put_pair(p + 1, group % 100);
            *--p = ',';
        }
        // The digits before the first comma (none for a zero whole part).
        p = put_leading_group(p, static_cast<unsigned>(whole_part));
    } else {
        while (whole_part >= 100) {
            p -= 2;
            put_pair(p, static_cast<unsigned>(whole_part % 100));
            whole_part /= 100;
        }
        if (whole_part >= 10)
            p -= 2, put_pair(p, static_cast<unsigned>(whole_part));
        else if (whole_part > 0)
            *--p = static_cast<char>('0' + whole_part);
    }
    const bool negative = std::signbit(value) && q != 0;
    const int lead = (negative ? 1 : 0) + (f.dollar ? 1 : 0);
    // A zero whole part is shown as "0" where the field has room for it.
    if (zero_whole && (!f.point || f.decimals == 0 || lead + 1 <= f.int_positions)) *--p = '0';
    if (f.dollar) *--p = '$';
    if (negative) *--p = '-';
    const auto written = static_cast<int>(end - p);
    const int width = f.int_positions + (f.point ? 1 + f.decimals : 0);
    if (written > width) {
        // Too wide for the field: the whole text behind "%".
        dst[0] = '%';
        std::memcpy(dst + 1, p, static_cast<std::size_t>(written));
        return written + 1;
    }
    if (width <= 16) {
        // Sixteen bytes at once: the field and what follows it, which the next piece
        // writes over (the pass buffer has room for them).
        std::memcpy(dst, end - width, 16);
    } else {
        std::memset(dst, ' ', static_cast<std::size_t>(width - written));
        std::memcpy(dst + width - written, p, static_cast<std::size_t>(written));
    }
    return width;
}

std::string format_field(const Piece& f, double value, bool integers = true) {
    if (!std::isfinite(value)) return "%" + std::string(std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF");
    Rounded r = round_exact(std::fabs(value), f.decimals, integers);
    // A value that rounds to nothing shows no sign: -0.001 is 0.00, not -0.00.
    bool negative = value < 0 && !r.zero();
    std::string lead = std::string(negative ? "-" : "") + (f.dollar ? "$" : "");
    std::string whole = f.commas ? group(r.int_digits) : r.int_digits;
    std::string tail = f.point ? "." + r.dec_digits : std::string{};
    if (whole.empty()) {
        // A zero whole part is shown as "0" where the field has room for it.
        bool room = static_cast<int>(lead.size()) + 1 <= f.int_positions;
        if (!f.point || f.decimals == 0 || room) whole = "0";
    }
    std::string text = lead + whole;
    if (static_cast<int>(text.size()) > f.int_positions) return "%" + text + tail;
    return std::string(static_cast<std::size_t>(f.int_positions) - text.size(), ' ') + text + tail;
}

// The pictures used last, compiled: a report uses a handful of pictures for hundreds of
// thousands of values; the one used last is tried first (a report line mostly repeats
// its picture).
const Picture& compiled(std::string_view picture) {
    static thread_local std::vector<Picture> kept;
    static thread_local std::size_t last = 0;
    if (last < kept.size() && kept[last].text() == picture) return kept[last];
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i].text() == picture) {
            last = i;
            return kept[i];
        }
    constexpr std::size_t most = 32;
    if (kept.size() == most) kept.erase(kept.begin());
    kept.emplace_back(picture);
    last = kept.size() - 1;
    return kept.back();
}

}  // namespace

namespace {

// Every field through the exact decimal expansion: the reference the fast writers are
// held to.
void append_exact(std::string& out, const Picture& picture, std::span<const double> values) {
    bool has_field = false;
    for (const auto& p : picture.pieces()) has_field = has_field || p.field;
    if (!has_field) {
        out += picture.text();
        for (double v : values) out += standard_number(v, Precision::dbl);
        return;
    }
    std::size_t next = 0;
    for (;;) {
        for (const auto& p : picture.pieces()) {
            if (!p.field) {
                out += p.literal;
                continue;
            }
            if (next == values.size()) return;
            out += format_field(p, values[next++], false);
        }
        if (next == values.size()) return;
    }
}

}  // namespace

Picture::Picture(std::string_view picture) : text_(picture), pieces_(parse(picture)) {
    std::size_t widest = 0;
    for (auto& p : pieces_) {
        if (!p.field && p.literal.size() <= p.short_literal.size())
            std::copy(p.literal.begin(), p.literal.end(), p.short_literal.begin());
        if (p.field) {
            p.width = p.int_positions + (p.point ? 1 + p.decimals : 0);
            p.amount = p.point && p.decimals == 2 && !p.dollar && p.width <= 16;
            p.amount_shape = static_cast<std::uint32_t>(p.int_positions) << 1 | (p.commas ? 1u : 0u) | 0x100u;
            const std::string zero = format_field(p, 0.0, false);
            if (zero.size() <= p.zero_text.size()) {
                p.zero_text.fill(' ');
                std::copy(zero.begin(), zero.end(), p.zero_text.begin());
                p.zero_width = static_cast<int>(zero.size());
            }
        }
    }
    for (const auto& p : pieces_) {
        has_field_ = has_field_ || p.field;
        widest += p.field ? widest_field_64(p) : p.literal.size();
    }
    widest_pass_ = widest <= 512 ? widest : 0;
}

void Picture::append(std::string& out, std::span<const double> values) const {
    if (!has_field_) {
        out += text_;
        for (double v : values) out += standard_number(v, Precision::dbl);
        return;
    }
    // A field the 64-bit writer does not take (or a picture too wide for the buffer)
    // goes out on its own, after what the buffer holds.
    char pass[512 + 16];  // room for a field's sixteen blanks at the end
    std::size_t used = 0;
    auto slow_field = [&](const Piece& p, double v) {
        out.append(pass, used);
        used = 0;
        if (!append_field(out, p, v)) out += format_field(p, v);
    };
    std::size_t next = 0;
    for (;;) {
        for (const auto& p : pieces_) {
            if (!p.field) {
                if (widest_pass_ == 0) {
                    out += p.literal;
                } else {
                    if (p.literal.size() <= p.short_literal.size())
                        std::memcpy(pass + used, p.short_literal.data(), p.short_literal.size());
                    else
                        std::memcpy(pass + used, p.literal.data(), p.literal.size());
                    used += p.literal.size();
                }
                continue;
            }
            if (next == values.size()) {
                out.append(pass, used);
                return;
            }
            const double v = values[next++];
            if (widest_pass_ != 0 && p.zero_width != 0 && (std::bit_cast<std::uint64_t>(v) << 1) == 0) {
                std::memcpy(pass + used, p.zero_text.data(), p.zero_text.size());  // 0 or -0
                used += static_cast<std::size_t>(p.zero_width);
                continue;
            }
            int n = -1;
            if (widest_pass_ != 0) {
                if (p.amount) n = write_amount_remembered(pass + used, p, v);
                if (n < 0) n = write_field_64(pass + used, p, v);
            }
            if (n < 0)
                slow_field(p, v);
            else
                used += static_cast<std::size_t>(n);
        }
        out.append(pass, used);
        used = 0;
        if (next == values.size()) return;
    }
}

void append_picture(std::string& out, std::string_view picture, std::span<const double> values) {
    compiled(picture).append(out, values);
}

std::string format_picture_exact(std::string_view picture, std::span<const double> values) {
    std::string out;
    append_exact(out, Picture(picture), values);
    return out;
}

void append_picture(std::string& out, std::string_view picture, std::initializer_list<double> values) {
    append_picture(out, picture, std::span<const double>(values.begin(), values.size()));
}

std::string format_picture(std::string_view picture, std::span<const double> values) {
    std::string out;
    append_picture(out, picture, values);
    return out;
}

std::string format_picture(std::string_view picture, std::initializer_list<double> values) {
    return format_picture(picture, std::span<const double>(values.begin(), values.size()));
}

std::string format_picture(std::string_view picture, double value) {
    return format_picture(picture, std::span<const double>(&value, 1));
}

std::string plain_decimal(double value, Precision precision) {
    if (precision == Precision::int16) {
        // Rounded to a whole number; never cut to the 2-byte range, so that a count
        // too large for it still shows as what it is.
        double r = std::round(value);
        if (std::isfinite(r) && std::fabs(r) < 1e18) return std::to_string(static_cast<long long>(r));
        value = r;
    }
    if (precision == Precision::single) value = static_cast<double>(static_cast<float>(value));
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";
    const int digits = precision == Precision::single ? 7 : 16;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, std::fabs(value));
    // buf: d.ddddddde[+-]XX
    std::string s(buf);
    auto e = s.find('e');
    std::string mant = s.substr(0, 1) + s.substr(2, e - 2);
    int exp10 = std::atoi(s.c_str() + e + 1);
    while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
    std::string out = value < 0 ? "-" : "";
    if (exp10 >= digits || exp10 < -digits) {
        out += mant.substr(0, 1);
        if (mant.size() > 1) out += "." + mant.substr(1);
        char ex[16];
        std::snprintf(ex, sizeof ex, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
        return out + ex;
    }
    if (exp10 < 0) return out + "." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + mant;
    std::size_t int_len = static_cast<std::size_t>(exp10) + 1;
    if (mant.size() <= int_len) return out + mant + std::string(int_len - mant.size(), '0');
    return out + mant.substr(0, int_len) + "." + mant.substr(int_len);
}

std::string standard_number(double value, Precision precision) {
    std::string text = plain_decimal(value, precision);
    if (!text.empty() && text[0] == '-') return text + " ";
    return " " + text + " ";
}

std::string standard_number(int value) { return standard_number(static_cast<double>(value), Precision::int16); }

double decimal_value(std::string_view text) { return datafiles::leading_number(text); }

}  // namespace common
