// The payroll checking account's files: a month check file per fiscal month (one record
// per account line of a check), OUTSTAND.PAY with the outstanding lines of earlier years,
// CASH.PAY with the other cash movements, and OUT-PAY.$$$, the outstanding listing's
// work file.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "datafiles/account.h"
#include "datafiles/layout.h"

namespace datafiles {

// Check status of a check line.
namespace check_status {
constexpr std::string_view unwritten = "1";
constexpr std::string_view outstanding = "2";
constexpr std::string_view returned = "3";
constexpr std::string_view void_check = "4";
constexpr bool known(std::string_view s) { return s == unwritten || s == outstanding || s == returned || s == void_check; }
}  // namespace check_status

// Payee kind: "S" pays an employee; any other value (manual entry writes "D") pays a
// deduction category.
namespace payee_kind {
constexpr std::string_view salary = "S";
constexpr std::string_view deduction = "D";
}  // namespace payee_kind

struct CheckLine {  // month check files JUL.PAY ... JUN.PAY, 49 bytes, one account line of a check
    static constexpr int length = 49;
    static constexpr TextField payee_kind{0, 1};
    // Employee number (kind "S") or category number (any other kind).
    static constexpr Int16Field payee_number{1};
    static constexpr Real8Field amount{3};
    static constexpr TextField date_of_expense{11, 8};
    static constexpr TextField date_written{19, 8};  // blank while unwritten
    static constexpr Real8Field check_number{27};    // 0 while unwritten
    static constexpr TextField check_status{35, 1};
    static constexpr AccountField account{36, AccountSplit::check};
    static constexpr Int16Field fund = account.fund();
    static constexpr Int16Field program = account.program();
    static constexpr Int16Field function = account.function();
    static constexpr Int16Field object = account.object();
    static constexpr TextField operating_unit = account.operating_unit();
    static constexpr TextField project_reporter = account.project_reporter();

    static constexpr std::array fields{
        describe("payee_kind", payee_kind),
        describe("payee_number", payee_number),
        describe("amount", amount),
        describe("date_of_expense", date_of_expense),
        describe("date_written", date_written),
        describe("check_number", check_number),
        describe("check_status", check_status),
        describe("fund", fund),
        describe("program", program),
        describe("function", function),
        describe("object", object),
        describe("operating_unit", operating_unit),
        describe("project_reporter", project_reporter),
    };
    static_assert(covers_record(fields, length));
};

// The month check file names in fiscal order: 1 = July ... 12 = June.
inline constexpr std::array<std::string_view, 12> month_check_file_names{
    "JUL.PAY", "AUG.PAY", "SEP.PAY", "OCT.PAY", "NOV.PAY", "DEC.PAY",
    "JAN.PAY", "FEB.PAY", "MAR.PAY", "APR.PAY", "MAY.PAY", "JUN.PAY",
};
// The month check file of fiscal month 1 to 12 (error 9 outside that range).
std::string month_check_file_name(int fiscal_month);
// The month check file named by a month abbreviation ("JUL" gives "JUL.PAY").
inline std::string month_check_file_name(std::string_view abbreviation) { return std::string(abbreviation) + ".PAY"; }

struct OutstandingLine {  // OUTSTAND.PAY, 71 bytes: a month check line with the payee by name
    static constexpr std::string_view file_name = "OUTSTAND.PAY";
    static constexpr int length = 71;
    static constexpr TextField payee_name{0, 25};
    static constexpr Real8Field amount{25};
    static constexpr TextField date_of_expense{33, 8};
    static constexpr TextField date_written{41, 8};
    static constexpr Real8Field check_number{49};
    static constexpr TextField check_status{57, 1};
    static constexpr AccountField account{58, AccountSplit::check};
    static constexpr Int16Field fund = account.fund();
    static constexpr Int16Field program = account.program();
    static constexpr Int16Field function = account.function();
    static constexpr Int16Field object = account.object();
    static constexpr TextField operating_unit = account.operating_unit();
    static constexpr TextField project_reporter = account.project_reporter();

    static constexpr std::array fields{
        describe("payee_name", payee_name),
        describe("amount", amount),
        describe("date_of_expense", date_of_expense),
        describe("date_written", date_written),
        describe("check_number", check_number),
        describe("check_status", check_status),
        describe("fund", fund),
        describe("program", program),
        describe("function", function),
        describe("object", object),
        describe("operating_unit", operating_unit),
        describe("project_reporter", project_reporter),
    };
    static_assert(covers_record(fields, length));
};

// Transaction type of a cash transaction.
namespace cash_type {
constexpr std::string_view cash_in = "I";
constexpr std::string_view cash_out = "O";
}  // namespace cash_type

struct CashTransaction {  // CASH.PAY, 77 bytes, in the order entered
    static constexpr std::string_view file_name = "CASH.PAY";
    static constexpr int length = 77;
    static constexpr TextField transaction_date{0, 8};
    static constexpr TextField transaction_type{8, 1};
    static constexpr Real8Field amount{9};
    static constexpr TextField to_or_from_whom{17, 30};
    static constexpr TextField purpose{47, 30};

    static constexpr std::array fields{
        describe("transaction_date", transaction_date),
        describe("transaction_type", transaction_type),
        describe("amount", amount),
        describe("to_or_from_whom", to_or_from_whom),
        describe("purpose", purpose),
    };
    static_assert(covers_record(fields, length));
};

struct OutstandingListEntry {  // OUT-PAY.$$$, 49 bytes, the outstanding listing's work file
    static constexpr std::string_view file_name = "OUT-PAY.$$$";
    static constexpr int length = 49;
    static constexpr TextField date_written{0, 8};
    static constexpr TextField payee_name{8, 25};
    static constexpr TextField date_of_expense{33, 8};
    static constexpr Real8Field amount{41};

    static constexpr std::array fields{
        describe("date_written", date_written),
        describe("payee_name", payee_name),
        describe("date_of_expense", date_of_expense),
        describe("amount", amount),
    };
    static_assert(covers_record(fields, length));
};

}  // namespace datafiles
