// The largest district the file formats allow, for the benchmarks: 999 employees with
// ten paid pay accounts each and fifteen deductions on every account, DEDUCT.YTD and
// BUDGET of 32767 records each, and every DEDUCT.YTD record a posting looks for present
// (so that a posting runs through without a message).
//
// A record file holds at most 32767 records, so the 149850 deduction slots share the
// 32767 EMPLOYEE.DED records (each record is reached from four or five accounts), and
// each account's deductions belong to three categories: 999 x 10 x 3 = 29970 year-to-date
// keys, and 2797 more records of a fourth category fill DEDUCT.YTD to 32767.
#pragma once
#include <string>

namespace bench {

struct LargeDistrict {
    int employees = 999;
    int records = 32767;  // EMPLOYEE.DED, DEDUCT.YTD and BUDGET
};

// Writes EMPLOYEE.DAT, EMPLOYEE.ACT, EMPLOYEE.DED, DEDCONT.CAT, DEDUCT.YTD and BUDGET
// into the existing directory `dir`.
void write_large_district(const std::string& dir, const LargeDistrict& d = {});

}  // namespace bench
