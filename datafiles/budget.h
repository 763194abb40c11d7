// BUDGET, the district's budget accounts, one record per account of one school, in no
// particular order. The payroll looks accounts up by budget key and adds the posted
// payroll to `posted_expenditure`.
#pragma once
#include <array>
#include <string_view>

#include "datafiles/account.h"
#include "datafiles/layout.h"

namespace datafiles {

struct BudgetRecord {  // BUDGET, 25 bytes a record
    static constexpr std::string_view file_name = "BUDGET";
    static constexpr int length = 25;
    // The same four integers, in the same byte form, as the first eight bytes of an
    // account number, so the two compare byte for byte.
    static constexpr AccountKeyField budget_account{0};
    static constexpr Int16Field fund = budget_account.fund();
    static constexpr Int16Field program = budget_account.program();
    static constexpr Int16Field function = budget_account.function();
    static constexpr Int16Field object = budget_account.object();
    static constexpr TextField budget_school{8, 1};
    static constexpr Real8Field posted_expenditure{9};
    static constexpr Opaque budget_reserved{17, 8};

    static constexpr std::array fields{
        describe("fund", fund),
        describe("program", program),
        describe("function", function),
        describe("object", object),
        describe("budget_school", budget_school),
        describe("posted_expenditure", posted_expenditure),
        describe("budget_reserved", budget_reserved),
    };
    static_assert(covers_record(fields, length));
};

}  // namespace datafiles
