// SCHOOL.DAT, the district's identification record, and the fund files "FUNDS." + school
// code with the names of the funds. Outside programs write both; the payroll only reads.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "datafiles/layout.h"

namespace datafiles {

struct SchoolRecord {  // SCHOOL.DAT, 95 bytes; only record 1 is used
    static constexpr std::string_view file_name = "SCHOOL.DAT";
    static constexpr int length = 95;
    static constexpr TextField district_name{0, 30};
    static constexpr Opaque reserved_30{30, 20};
    // The district's address line, printed as address_part_1, a blank and address_part_2.
    static constexpr TextField address_part_1{50, 20};
    static constexpr TextField address_part_2{70, 9};
    static constexpr Opaque reserved_79{79, 9};
    // "Y" when account numbers carry an operating unit / a project reporter part.
    static constexpr TextField operating_unit_flag{88, 1};
    static constexpr TextField project_reporter_flag{89, 1};
    static constexpr Opaque reserved_90{90, 5};

    static constexpr std::array fields{
        describe("district_name", district_name),
        describe("reserved_30", reserved_30),
        describe("address_part_1", address_part_1),
        describe("address_part_2", address_part_2),
        describe("reserved_79", reserved_79),
        describe("operating_unit_flag", operating_unit_flag),
        describe("project_reporter_flag", project_reporter_flag),
        describe("reserved_90", reserved_90),
    };
    static_assert(covers_record(fields, length));
};

struct FundRecord {  // "FUNDS." + school code, 88 bytes, one record per fund
    static constexpr std::string_view file_stem = "FUNDS.";
    static constexpr int length = 88;
    static constexpr TextField fund_name{0, 20};
    static constexpr Opaque reserved_20{20, 10};
    static constexpr Int16Field fund_number{30};
    static constexpr Opaque reserved_32{32, 56};

    static constexpr std::array fields{
        describe("fund_name", fund_name),
        describe("reserved_20", reserved_20),
        describe("fund_number", fund_number),
        describe("reserved_32", reserved_32),
    };
    static_assert(covers_record(fields, length));
};

// The fund file of a school.
inline std::string fund_file_name(std::string_view school_code) {
    return std::string(FundRecord::file_stem) + std::string(school_code);
}

}  // namespace datafiles
