#include "common/console_routines.h"
#include "common/picture.h"
#include "statements/stubprt.h"

namespace statements {

const std::array<std::string_view, 12> month_names{"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                                   "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

std::string format_account(const datafiles::AccountKey& account) {
    return datafiles::account_key_text(account);
}

std::string period_month_name(std::string_view period_date) {
    // The date is stored as typed; a first part that is no month gives a title without
    // a month name rather than a failure in the middle of the summary.
    double value = common::decimal_value(period_date.substr(0, 2));
    if (!(value >= 0.5 && value < 12.5)) return {};
    int month = common::round_half_even(value);
    if (month < 1 || month > 12) return {};
    return std::string(month_names[static_cast<std::size_t>(month - 1)]);
}

}  // namespace statements
