// The ledger files that only the sorters open. Their other fields belong to the ledger
// programs of the suite; the sorters know just enough of them to build the key and to
// tell a deleted record.
#pragma once
#include <array>
#include <string_view>

#include "datafiles/layout.h"

namespace sorting {

using datafiles::describe;

// An expenditure account file (its name begins with "EXP"): four account parts.
struct ExpenditureAccountRecord {
    static constexpr std::string_view name_prefix = "EXP";
    static constexpr int length = 113;
    static constexpr std::array<datafiles::Int16Field, 4> parts{{{0}, {2}, {4}, {6}}};
    static constexpr datafiles::Opaque account_data{8, 104};
    static constexpr datafiles::TextField account_status{112, 1};

    static constexpr std::array fields{
        describe("part_1", parts[0]), describe("part_2", parts[1]),
        describe("part_3", parts[2]), describe("part_4", parts[3]),
        describe("account_data", account_data), describe("account_status", account_status),
    };
    static_assert(datafiles::covers_record(fields, length));
};

// Any other account file: two account parts.
struct AccountRecord {
    static constexpr int length = 109;
    static constexpr std::array<datafiles::Int16Field, 2> parts{{{0}, {2}}};
    static constexpr datafiles::Opaque account_data{4, 104};
    static constexpr datafiles::TextField account_status{108, 1};

    static constexpr std::array fields{
        describe("part_1", parts[0]), describe("part_2", parts[1]),
        describe("account_data", account_data), describe("account_status", account_status),
    };
    static_assert(datafiles::covers_record(fields, length));
};

// An account record whose first part is -1 and whose status is "D" is a deleted one.
inline constexpr int deleted_first_part = -1;
inline constexpr std::string_view deleted_status = "D";

// An expenditure file (stem + ".EX" + school code), in warrant number order.
struct ExpenditureRecord {
    static constexpr int length = 102;
    static constexpr datafiles::Opaque reserved_0{0, 64};
    static constexpr datafiles::Real8Field warrant_number{64};
    static constexpr datafiles::Opaque reserved_72{72, 30};

    static constexpr std::array fields{
        describe("reserved_0", reserved_0),
        describe("warrant_number", warrant_number),
        describe("reserved_72", reserved_72),
    };
    static_assert(datafiles::covers_record(fields, length));
};

}  // namespace sorting
