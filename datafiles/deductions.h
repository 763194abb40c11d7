// The deduction files: DEDCONT.CAT, the catalogue of deduction categories (a category is
// known by its record number, the category number), and DEDUCT.YTD, the month-by-month
// amounts of every employee, pay-account slot and category, kept in ytd-key order.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "datafiles/layout.h"

namespace datafiles {

// Values of `category_type`: the federal or state report a category belongs to.
namespace category_type {
constexpr std::int16_t other = 0;
constexpr std::int16_t federal_taxes = 1;
constexpr std::int16_t state_taxes = 2;
constexpr std::int16_t fica = 3;
constexpr std::int16_t trs = 4;
constexpr std::int16_t pers = 5;
constexpr std::int16_t workmans_comp = 6;
constexpr std::int16_t unemployment = 7;
}  // namespace category_type

// Bits of `wage_exclusions`: the wages a deduction is withheld before.
namespace wage_exclusion {
constexpr int federal_income_tax = 4;
constexpr int state_income_tax = 2;
constexpr int fica = 1;
}  // namespace wage_exclusion

struct CategoryRecord {  // DEDCONT.CAT, 102 bytes, one per deduction category
    static constexpr std::string_view file_name = "DEDCONT.CAT";
    static constexpr int length = 102;
    static constexpr TextField category_name{0, 20};
    static constexpr Opaque reserved_20{20, 67};
    static constexpr Real4Field employee_rate{87};  // percent of earnings
    static constexpr Real4Field employer_rate{91};
    static constexpr Opaque reserved_95{95, 4};
    // One digit "0" to "7", the sum of the wage_exclusion bits; a blank or non-digit is 0.
    static constexpr TextField wage_exclusions{99, 1};
    static constexpr Int16Field category_type{100};

    static constexpr std::array fields{
        describe("category_name", category_name),
        describe("reserved_20", reserved_20),
        describe("employee_rate", employee_rate),
        describe("employer_rate", employer_rate),
        describe("reserved_95", reserved_95),
        describe("wage_exclusions", wage_exclusions),
        describe("category_type", category_type),
    };
    static_assert(covers_record(fields, length));
};

struct YtdRecord {  // DEDUCT.YTD, 198 bytes, one per employee, pay-account slot and category
    static constexpr std::string_view file_name = "DEDUCT.YTD";
    static constexpr int length = 198;
    // Calendar months 1 (January) to 12 (December).
    static constexpr Real8Array<12> employee_by_month{0};
    static constexpr Real8Array<12> employer_by_month{96};
    static constexpr Int16Field ytd_employee{192};
    // The category comes before the slot in the record, but after it in the ytd key.
    static constexpr Int16Field ytd_category{194};
    static constexpr Int16Field ytd_slot{196};

    static constexpr std::array fields{
        describe("employee_by_month", employee_by_month),
        describe("employer_by_month", employer_by_month),
        describe("ytd_employee", ytd_employee),
        describe("ytd_category", ytd_category),
        describe("ytd_slot", ytd_slot),
    };
    static_assert(covers_record(fields, length));
};

}  // namespace datafiles
