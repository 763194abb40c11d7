#include "datafiles/account.h"

#include <algorithm>
#include <cstdint>

namespace datafiles {

BudgetKey budget_key(const AccountKey& account, std::string_view school_code) {
    return {account, school_code.empty() ? ' ' : school_code.front()};
}

std::size_t BudgetKeyHash::operator()(const BudgetKey& k) const noexcept {
    std::uint64_t h = static_cast<std::uint16_t>(k.account.fund);
    h = h * 65537u + static_cast<std::uint16_t>(k.account.program);
    h = h * 65537u + static_cast<std::uint16_t>(k.account.function);
    h = h * 65537u + static_cast<std::uint16_t>(k.account.object);
    h = h * 257u + static_cast<unsigned char>(k.school);
    return static_cast<std::size_t>(h ^ (h >> 29));
}

std::string number_text(long value) {
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string last_chars(std::string_view text, std::size_t width) {
    return std::string(text.size() > width ? text.substr(text.size() - width) : text);
}

namespace {

// last_chars(number_text(value), width) written at `out`, without the texts between:
// a report prints an account for every line. Returns the end of what it wrote.
char* put_part(char* out, std::int16_t value, int width) {
    char buf[8];
    int n = 0;
    int v = value < 0 ? -static_cast<int>(value) : value;
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    buf[n++] = value < 0 ? '-' : ' ';
    for (int i = std::min(n, width); i > 0; --i) *out++ = buf[i - 1];
    return out;
}

}  // namespace

std::string account_key_text(const AccountKey& a) {
    char text[32];
    char* p = put_part(text, a.fund, 3);
    *p++ = '-';
    p = put_part(p, a.program, 3);
    *p++ = '-';
    p = put_part(p, a.function, 4);
    *p++ = '-';
    p = put_part(p, a.object, 3);
    return std::string(text, p);
}

std::string check_account_text(const AccountNumber& a, std::string_view operating_unit_flag,
                               std::string_view project_reporter_flag) {
    std::string t = account_key_text(a);
    if (operating_unit_flag == "Y") t += "-" + a.operating_unit;
    if (project_reporter_flag == "Y") t += "-" + a.project_reporter;
    return t;
}

}  // namespace datafiles
