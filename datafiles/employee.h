// The employee files. An employee is known by the record number of its EMPLOYEE.DAT
// record (the employee number); the record lists up to ten pay accounts by their record
// numbers in EMPLOYEE.ACT, and each pay account up to fifteen deductions by their record
// numbers in EMPLOYEE.DED. 0 marks an empty slot. Outside programs maintain the files;
// the payroll rewrites only EMPLOYEE.ACT and EMPLOYEE.DED records, keeping every byte it
// does not interpret.
#pragma once
#include <array>
#include <string_view>

#include "datafiles/account.h"
#include "datafiles/layout.h"

namespace datafiles {

struct EmployeeRecord {  // EMPLOYEE.DAT, 179 bytes, one per employee
    static constexpr std::string_view file_name = "EMPLOYEE.DAT";
    static constexpr int length = 179;
    static constexpr int slot_count = 10;
    static constexpr TextField employee_name{0, 25};
    static constexpr TextField employee_status{25, 1};  // "A" = active
    static constexpr Opaque reserved_26{26, 48};
    static constexpr TextField employee_ssn{74, 11};
    static constexpr Opaque reserved_85{85, 2};
    // Workman's compensation class: "P" or "O".
    static constexpr TextField employee_class{87, 1};
    static constexpr Opaque reserved_88{88, 71};
    // Slots 1 to 10: record numbers in EMPLOYEE.ACT.
    static constexpr Int16Array<slot_count> pay_account_slots{159};

    static constexpr std::array fields{
        describe("employee_name", employee_name),
        describe("employee_status", employee_status),
        describe("reserved_26", reserved_26),
        describe("employee_ssn", employee_ssn),
        describe("reserved_85", reserved_85),
        describe("employee_class", employee_class),
        describe("reserved_88", reserved_88),
        describe("pay_account_slots", pay_account_slots),
    };
    static_assert(covers_record(fields, length));
};

struct PayAccountRecord {  // EMPLOYEE.ACT, 152 bytes, one per pay account of an employee
    static constexpr std::string_view file_name = "EMPLOYEE.ACT";
    static constexpr int length = 152;
    static constexpr int slot_count = 15;
    static constexpr Opaque reserved_0{0, 4};
    static constexpr AccountField account_number{4, AccountSplit::employee};
    static constexpr TextField account_school{17, 1};
    // Slots 1 to 15: record numbers in EMPLOYEE.DED.
    static constexpr Int16Array<slot_count> deduction_slots{18};
    // The pay drawn from this account in one month; 0 means the account is not paid.
    static constexpr Real8Field monthly_pay{48};
    // Pay posted for calendar months 1 (January) to 12 (December).
    static constexpr Real8Array<12> posted_pay{56};

    static constexpr std::array fields{
        describe("reserved_0", reserved_0),
        describe("account_number", account_number),
        describe("account_school", account_school),
        describe("deduction_slots", deduction_slots),
        describe("monthly_pay", monthly_pay),
        describe("posted_pay", posted_pay),
    };
    static_assert(covers_record(fields, length));
};

struct DeductionRecord {  // EMPLOYEE.DED, 40 bytes, one per deduction taken from a pay account
    static constexpr std::string_view file_name = "EMPLOYEE.DED";
    static constexpr int length = 40;
    // Category number: the record number in DEDCONT.CAT.
    static constexpr Int16Field deduction_category{0};
    static constexpr Real8Field employee_amount{2};
    static constexpr Real8Field year_to_date{10};
    static constexpr AccountField employer_account{18, AccountSplit::employee};
    static constexpr TextField employer_school{31, 1};
    static constexpr Real8Field employer_amount{32};

    static constexpr std::array fields{
        describe("deduction_category", deduction_category),
        describe("employee_amount", employee_amount),
        describe("year_to_date", year_to_date),
        describe("employer_account", employer_account),
        describe("employer_school", employer_school),
        describe("employer_amount", employer_amount),
    };
    static_assert(covers_record(fields, length));
};

}  // namespace datafiles
