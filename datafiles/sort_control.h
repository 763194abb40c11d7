// SORT.DAT, the sort job one program writes and a sorter reads, and "PASSINFO." + school
// code, whose only part known here is the stem of the school's ledger file names.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "datafiles/layout.h"

namespace datafiles {

struct SortControlRecord {  // SORT.DAT, 24 bytes; only record 1 is used
    static constexpr std::string_view file_name = "SORT.DAT";
    static constexpr int length = 24;
    static constexpr TextField return_program{0, 8};  // the program to hand over to when done
    static constexpr TextField sort_file_name{8, 12};
    static constexpr Int16Field sort_record_length{20};
    static constexpr Int16Field sort_key_offset{22};

    static constexpr std::array fields{
        describe("return_program", return_program),
        describe("sort_file_name", sort_file_name),
        describe("sort_record_length", sort_record_length),
        describe("sort_key_offset", sort_key_offset),
    };
    static_assert(covers_record(fields, length));
};

struct PassInfoRecord {  // "PASSINFO." + school code, 67 bytes; record 1 is read
    static constexpr std::string_view file_stem = "PASSINFO.";
    static constexpr int length = 67;
    static constexpr Opaque reserved_0{0, 39};
    // Begins the names of the school's expenditure and revenue files.
    static constexpr TextField ledger_stem{39, 3};
    static constexpr Opaque reserved_42{42, 25};

    static constexpr std::array fields{
        describe("reserved_0", reserved_0),
        describe("ledger_stem", ledger_stem),
        describe("reserved_42", reserved_42),
    };
    static_assert(covers_record(fields, length));
};

inline std::string passinfo_file_name(std::string_view school_code) {
    return std::string(PassInfoRecord::file_stem) + std::string(school_code);
}

}  // namespace datafiles
