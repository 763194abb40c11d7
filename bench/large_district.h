// The largest district the file formats allow, for the benchmarks: 999 employees with
// ten paid pay accounts each and fifteen deductions on every account, DEDUCT.YTD and
// BUDGET of 32767 records each, and every DEDUCT.YTD record a posting looks for present
// (so that a posting runs through without a message).
//
// A record file holds at most 32767 records, so the 149850 deduction slots share the
// 32767 EMPLOYEE.DED records (each record is reached from four or five accounts), and
// each account's deductions belong to three categories: 999 x 10 x 3 = 29970 year-to-date
// keys, and 2797 more records of a fourth category fill DEDUCT.YTD to 32767.
//
// Beside those, the district has what the other batch jobs read: SCHOOL.DAT, two schools'
// fund files, twelve month check files and OUTSTAND.PAY of 32767 lines each (three lines
// to a check, the checks in random order, 3000 lines outstanding over the thirteen
// files), CASH.PAY of 32767 transactions, and the ledger files the sorters rebuild. Names
// and keys are in random order, drawn from `seed`, so the same seed gives the same bytes.
#pragma once
#include <cstdint>
#include <string>

namespace bench {

struct LargeDistrict {
    int employees = 999;
    int records = 32767;  // EMPLOYEE.DED, DEDUCT.YTD and BUDGET; the check, cash and ledger files
    int outstanding = 3000;  // outstanding lines over OUTSTAND.PAY and the twelve month files
    std::uint64_t seed = 1991;
};

// The files of the sorters' jobs, written by write_large_district in random key order.
inline constexpr const char* expenditure_account_file = "EXPE";    // RANKER2, 113-byte records
inline constexpr const char* expenditure_file = "LKS.EXE";          // RANKER4, 102-byte records


// Writes EMPLOYEE.DAT, EMPLOYEE.ACT, EMPLOYEE.DED, DEDCONT.CAT, DEDUCT.YTD (in ytd-key
// order, as RANKER3 leaves it) and BUDGET, and the other files named above, into the
// existing directory `dir`.
void write_large_district(const std::string& dir, const LargeDistrict& d = {});

// Rewrites `dir`/DEDUCT.YTD with its records in random order (RANKER3's work).
void shuffle_ytd(const std::string& dir, std::uint64_t seed);

}  // namespace bench
