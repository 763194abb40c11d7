// The shared lookups: year-to-date records, budget records, the account check, fund
// names and payee names, each on the small files that show its edge cases.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "datafiles/budget.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/lookups.h"
#include "datafiles/school.h"
#include "datafiles/ytd_keys.h"
#include "platform/files.h"

using namespace datafiles;
namespace fs = std::filesystem;

// Each test runs with a fresh temporary directory as its current directory, so the bare names the
// tests pass, and the FUNDS files that fund_name_lookup opens by itself, resolve inside it. The
// current directory belongs to the whole process, so these tests must not share a process with
// threads that rely on it.
class Lookups : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char templ[] = "/tmp/lookups-XXXXXX";
        dir_ = mkdtemp(templ);
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        // Leave the directory before deleting it. Otherwise the process would stand in a directory
        // that no longer exists, and the next SetUp would fail when it asks for the current path.
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // bytes are on disk before a RecordFile opens the name.
    static void put(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    std::string dir_;
    fs::path old_;
};

// ---------------------------------------------------------------- year-to-date lookup

struct Ytd {
    int employee, slot, category;
};

// Lays the records down in the order given, without sorting: element 0 becomes record 1. A test
// that needs a file in key order has to pass it that way.
std::string ytd_bytes(const std::vector<Ytd>& records) {
    std::string bytes;
    for (const Ytd& y : records) {
        Record r(YtdRecord::length);
        r.set(YtdRecord::ytd_employee, static_cast<std::int16_t>(y.employee));
        r.set(YtdRecord::ytd_slot, static_cast<std::int16_t>(y.slot));
        r.set(YtdRecord::ytd_category, static_cast<std::int16_t>(y.category));
        bytes += r.bytes();
    }
    return bytes;
}

TEST(YtdKey, IsSevenCharactersOfEmployeeSlotAndCategory) {
    // Three characters for the employee, two for the slot and two for the category, each
    // right-aligned: "  5", " 1" and "12" join to "  5 112".
    EXPECT_EQ(ytd_key(5, 1, 12), "  5 112");
    EXPECT_EQ(ytd_key(123, 10, 3), "12310 3");
    EXPECT_EQ(ytd_key(1, 1, 1), "  1 1 1");
    // Larger numbers keep their last digits.
    EXPECT_EQ(ytd_key(1005, 1, 12), "005 112");
    // Every part is cut on its left: 12 gives " 12", 123 gives "23" and 100 gives "00".
    EXPECT_EQ(ytd_key(12, 123, 100), " 122300");
    // A blank sorts before every digit: the text order is the numeric order.
    EXPECT_LT(ytd_key(9, 1, 1), ytd_key(10, 1, 1));
    // The slot decides before the category: " 2" sorts before "10", so category 99 against 1 is
    // not reached.
    EXPECT_LT(ytd_key(10, 2, 99), ytd_key(10, 10, 1));
}

TEST_F(Lookups, YtdLookupOnAFileOfOneRecord) {
    put("DEDUCT.YTD", ytd_bytes({{7, 2, 3}}));
    RecordFile f("DEDUCT.YTD", YtdRecord::length);
    int reads = 0;
    EXPECT_EQ(find_ytd_record(f, 7, 2, 3, &reads), 1);
    EXPECT_EQ(reads, 1);
    // Slot and category are swapped here, which gives a key above the stored one; the next search
    // is for a key below it. Either way a single read must be enough to give up.
    EXPECT_EQ(find_ytd_record(f, 7, 3, 2, &reads), 0);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(find_ytd_record(f, 1, 1, 1, &reads), 0);
    EXPECT_EQ(reads, 1);
}

TEST_F(Lookups, YtdLookupOnAnEmptyFileReadsNothing) {
    put("DEDUCT.YTD", std::string(100, '\0'));  // less than one whole record
    RecordFile f("DEDUCT.YTD", YtdRecord::length);
    // Starts at -1 so that the 0 expected below shows that the lookup sets the counter itself. The
    // search is for zeros because the part record, if it were read, would match them.
    int reads = -1;
    EXPECT_EQ(find_ytd_record(f, 0, 0, 0, &reads), 0);
    EXPECT_EQ(reads, 0);
}

TEST_F(Lookups, YtdLookupFindsEveryStoredKeyAndStopsBetweenKeysWithinLog2Plus2Reads) {
    // The sizes sit on and beside powers of two, where the number of halvings changes and a wrong
    // bound would miss the first or last record.
    for (int n : {2, 3, 4, 5, 7, 8, 9, 16, 17, 100, 255, 256, 257, 480}) {
        std::vector<Ytd> records;
        // Record i holds employee 2i, so the answer for a stored key is i itself and each odd
        // number is a gap. The largest number asked for is 961, still three digits, so key order
        // and numeric order agree.
        for (int i = 1; i <= n; ++i) records.push_back({2 * i, 1, 5});  // even employees only
        put("DEDUCT.YTD", ytd_bytes(records));
        RecordFile f("DEDUCT.YTD", YtdRecord::length);
        // For 480 records log2 is about 8.9, which rounds down to 8 and allows 10 reads.
        int limit = static_cast<int>(std::floor(std::log2(n))) + 2;
        for (int i = 1; i <= n; ++i) {
            int reads = 0;
            ASSERT_EQ(find_ytd_record(f, 2 * i, 1, 5, &reads), i) << n;
            EXPECT_LE(reads, limit) << n << " record " << i;
            // Between stored keys, before the first and after the last.
            for (int missing : {2 * i - 1, 2 * i + 1}) {
                ASSERT_EQ(find_ytd_record(f, missing, 1, 5, &reads), 0) << n << " " << missing;
                EXPECT_LE(reads, limit) << n << " employee " << missing;
            }
        }
    }
}

TEST_F(Lookups, YtdLookupProbesTheSameRecordsOnAFileOutOfOrder) {
    // Employees 1, 4, 2, 6, 8: record 2 out of place. The search for employee 4 probes
    // record 3 (smaller), 4 (larger), 4 again, and gives up, though record 2 holds the
    // key; employees 1 and 8 are found after three reads each.
    put("DEDUCT.YTD", ytd_bytes({{1, 1, 1}, {4, 1, 1}, {2, 1, 1}, {6, 1, 1}, {8, 1, 1}}));
    RecordFile f("DEDUCT.YTD", YtdRecord::length);
    int reads = 0;
    // A scan from record 1 would answer 2. The miss is expected on purpose, since it pins the path
    // of the binary search and not merely its result on sorted files.
    EXPECT_EQ(find_ytd_record(f, 4, 1, 1, &reads), 0);
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(find_ytd_record(f, 1, 1, 1, &reads), 1);
    EXPECT_EQ(reads, 3);  // 3, 2, 1
    EXPECT_EQ(find_ytd_record(f, 8, 1, 1, &reads), 5);
    EXPECT_EQ(reads, 3);  // 3, 4, 5
}

TEST_F(Lookups, EmployeeNumbersOf1000AndMoreShareTheKeyOfTheirLastThreeDigits) {
    // 1005 and 2005 have the key "005": it sorts after every employee below 100 (their
    // keys start with a blank) and before 100, not next to employee 5 ("  5").
    EXPECT_EQ(ytd_key(1005, 1, 1), ytd_key(2005, 1, 1));
    EXPECT_GT(ytd_key(1005, 1, 1), ytd_key(99, 1, 1));
    EXPECT_LT(ytd_key(1005, 1, 1), ytd_key(100, 1, 1));
    // This is key order, not numeric order: "  5", " 12", " 20", "005", "100". Record 4 comes
    // before employee 100 because '0' sorts before '1', and the binary search depends on that.
    put("DEDUCT.YTD", ytd_bytes({{5, 1, 1}, {12, 1, 1}, {20, 1, 1}, {1005, 1, 1}, {100, 1, 1}}));
    RecordFile f("DEDUCT.YTD", YtdRecord::length);
    EXPECT_EQ(find_ytd_record(f, 1005, 1, 1), 4);
    EXPECT_EQ(find_ytd_record(f, 2005, 1, 1), 4);  // shares the record of 1005
    EXPECT_EQ(find_ytd_record(f, 5, 1, 1), 1);
    EXPECT_EQ(find_ytd_record(f, 1012, 1, 1), 0);  // "012" is not " 12"
    EXPECT_EQ(find_ytd_record(f, 12, 1, 1), 2);
    EXPECT_EQ(find_ytd_record(f, 100, 1, 1), 5);
}

// The table of keys answers as the binary search over the file, whatever the order:
// files in key order (where it looks keys up in a hash table), in key order but with a
// key twice, shuffled, reversed; with negative numbers and employee numbers that share
// the key of their last three digits. Asked for keys held and keys between them.
TEST_F(Lookups, YtdKeysAnswerAsTheSearchOverTheFileInEveryOrder) {
    // A fixed seed lets a failure be repeated.
    std::mt19937 rng(3);
    std::vector<Ytd> rising;
    // 13 employees, 6 slots and 5 categories make 390 records with 390 different keys.
    for (int e : {-12, -3, 0, 1, 4, 9, 10, 37, 99, 100, 1005, 101, 250})
        for (int s : {-1, 0, 1, 3, 10, 12})
            for (int c : {0, 1, 5, 12, 99}) rising.push_back({e, s, c});
    // Sorting by the numbers would not give key order. Employee -12 has the key "-12", which comes
    // after " 99" and before "005", because '-' lies between the blank and the digits.
    std::sort(rising.begin(), rising.end(),
              [](const Ytd& a, const Ytd& b) { return ytd_key(a.employee, a.slot, a.category) < ytd_key(b.employee, b.slot, b.category); });
    std::vector<Ytd> twice = rising;
    // The copy goes directly in front of its original, so records 101 and 102 hold the same key
    // and the file is still in key order.
    twice.insert(twice.begin() + 100, twice[100]);
    std::vector<Ytd> shared = rising;  // 2005 after 1005: the same key
    for (std::size_t i = 0; i < shared.size(); ++i)
        if (shared[i].employee == 1005 && shared[i].slot == 1 && shared[i].category == 1) {
            // Placed right behind its twin, the new record keeps the file in key order while two
            // different employees now own one key.
            shared.insert(shared.begin() + static_cast<std::ptrdiff_t>(i) + 1, {2005, 1, 1});
            break;
        }
    std::vector<Ytd> shuffled = rising;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    std::vector<Ytd> reversed(rising.rbegin(), rising.rend());
    // The position in this list matters: the check on the number of hits further down expects the
    // plain sorted file at index 2.
    const std::vector<std::vector<Ytd>> files = {{}, {{7, 2, 3}}, rising, twice, shared, shuffled, reversed};
    for (std::size_t f = 0; f < files.size(); ++f) {
        put("DEDUCT.YTD", ytd_bytes(files[f]));
        RecordFile ytd("DEDUCT.YTD", YtdRecord::length);
        const YtdKeys keys(ytd);
        int found = 0;
        // Besides the stored employees this asks for gaps such as 2 and 11, and for 3004, whose
        // key "004" must not match employee 4 with "  4".
        for (int e : {-12, -4, -3, 0, 1, 2, 4, 7, 9, 10, 11, 37, 99, 100, 101, 250, 251, 1005, 2005, 3004})
            for (int s = -2; s <= 13; ++s)
                for (int c : {-1, 0, 1, 2, 3, 5, 12, 13, 99, 100}) {
                    // The search over the file is the reference, even where it misses a key that
                    // is present. In the shuffled and reversed files the table has to repeat those
                    // misses too.
                    const int want = find_ytd_record(ytd, e, s, c);
                    ASSERT_EQ(keys.find(e, s, c), want) << "file " << f << ": " << e << ", " << s << ", " << c;
                    found += want != 0;
                }
        // Guards against a comparison that agrees only because both sides answer 0: all 390 stored
        // keys must be found, and the 5 categories times 6 slots of employee 2005 add 30, which
        // makes 420.
        if (f == 2) {
            EXPECT_EQ(found, static_cast<int>(rising.size()) + 5 * 6);  // 2005 finds the records of 1005
        }
    }
    // A table built from no file answers 0 like an empty one.
    EXPECT_EQ(YtdKeys().find(1, 1, 1), 0);
}

// ---------------------------------------------------------------- budget

struct Budget {
    AccountKey account;
    char school;
};

std::string budget_bytes(const std::vector<Budget>& records) {
    std::string bytes;
    for (const Budget& b : records) {
        Record r(BudgetRecord::length);
        r.set(BudgetRecord::budget_account, b.account);
        r.set(BudgetRecord::budget_school, std::string(1, b.school));
        bytes += r.bytes();
    }
    return bytes;
}

TEST_F(Lookups, BudgetLookupTakesTheFirstRecordOfAKeyAndTheSchoolCodeCounts) {
    AccountKey a{110, 11, 2130, 610}, b{120, 11, 2130, 610};
    // Records 4 and 5 repeat the keys of records 2 and 1, and the lower number has to win. The
    // zero bytes at the end would make the all-zero account exist if they were taken as a record.
    put("BUDGET", budget_bytes({{a, 'E'}, {b, 'H'}, {a, 'H'}, {b, 'H'}, {a, 'E'}}) + std::string(24, '\0'));
    RecordFile f("BUDGET", BudgetRecord::length);
    BudgetIndex index(f);
    EXPECT_EQ(index.records(), 5);  // the part record at the end is not read
    EXPECT_EQ(index.find(a, "E"), 1);
    EXPECT_EQ(index.find(a, "H"), 3);
    EXPECT_EQ(index.find(b, "H"), 2);
    // The school code differs from every record of the account: not found, although
    // the account check accepts the account.
    EXPECT_EQ(index.find(b, "E"), 0);
    EXPECT_TRUE(index.account_exists(b));
    EXPECT_EQ(index.find(AccountKey{110, 11, 2130, 611}, "E"), 0);
    EXPECT_FALSE(index.account_exists(AccountKey{110, 11, 2130, 611}));
    EXPECT_FALSE(index.account_exists(AccountKey{}));
}

TEST_F(Lookups, AnEmptyBudgetFileFindsNothing) {
    // No file is put down first, because opening a missing one creates it empty.
    RecordFile f("BUDGET", BudgetRecord::length);
    BudgetIndex index(f);
    // A zero account with a blank school is a key like any other, so without records it has to
    // miss as well.
    EXPECT_EQ(index.find(AccountKey{}, " "), 0);
    EXPECT_EQ(index.find(AccountKey{110, 11, 2130, 610}, "E"), 0);
    EXPECT_FALSE(index.account_exists(AccountKey{}));
}

TEST_F(Lookups, BudgetIndexAnswersAsTheScanFromRecordOne) {
    std::mt19937 rng(7);
    std::vector<Budget> records;
    auto small = [&](int n) { return static_cast<std::int16_t>(rng() % n); };
    // There are 3 x 3 x 2 x 3 accounts and 3 schools, hence at most 162 different keys for 400
    // records. Many keys must therefore repeat, which tests that the first record wins.
    for (int i = 0; i < 400; ++i)
        records.push_back({{small(3), small(3), small(2), small(3)}, "EHX"[rng() % 3]});
    put("BUDGET", budget_bytes(records));
    RecordFile f("BUDGET", BudgetRecord::length);
    BudgetIndex index(f);
    // The ranges go past what was stored: fund 3, function 2 and the blank school occur in no
    // record, so misses are compared along with hits.
    for (std::int16_t fund = 0; fund < 4; ++fund)
        for (std::int16_t program = 0; program < 3; ++program)
            for (std::int16_t function = 0; function < 3; ++function)
                for (std::int16_t object = 0; object < 3; ++object)
                    for (char school : {'E', 'H', 'X', ' '}) {
                        AccountKey k{fund, program, function, object};
                        // Two separate answers come from one pass: scan needs account and school
                        // to match and keeps the first number, while any needs only the account.
                        int scan = 0;
                        bool any = false;
                        Record want(BudgetRecord::length);
                        want.set(BudgetRecord::budget_account, k);
                        for (int n = 1; n <= static_cast<int>(records.size()); ++n) {
                            // The scan compares the eight bytes as stored.
                            Record r = f.read(n);
                            bool same_account = r.bytes().compare(0, 8, want.bytes(), 0, 8) == 0;
                            any = any || same_account;
                            if (!scan && same_account && r.get(BudgetRecord::budget_school)[0] == school) scan = n;
                        }
                        ASSERT_EQ(index.find(k, std::string(1, school)), scan);
                        ASSERT_EQ(index.account_exists(k), any);
                    }
}

TEST_F(Lookups, ABudgetIndexBuiltAgainHoldsTheKeysTheFileHasNow) {
    AccountKey a{110, 11, 2130, 610}, b{120, 11, 2130, 610};
    put("BUDGET", budget_bytes({{a, 'E'}, {b, 'H'}}));
    RecordFile f("BUDGET", BudgetRecord::length);
    BudgetIndex index(f);
    EXPECT_EQ(index.find(b, "H"), 2);
    // Record 1 takes b's key, a record 3 comes with a's; an empty school code is a blank.
    Record r(BudgetRecord::length);
    r.set(BudgetRecord::budget_account, b);
    r.set(BudgetRecord::budget_school, "H");
    f.write(1, r);
    r.set(BudgetRecord::budget_account, a);
    r.set(BudgetRecord::budget_school, " ");
    f.write(3, r);
    // Building replaces what the index held. The key of b moves from record 2 to record 1, and the
    // old key of a with school E is gone because record 1 was overwritten.
    index.build(f);
    EXPECT_EQ(index.records(), 3);
    EXPECT_EQ(index.find(b, "H"), 1);
    EXPECT_EQ(index.find(a, "E"), 0);
    EXPECT_EQ(index.find(a, ""), 3);
    EXPECT_TRUE(index.account_exists(a));
    EXPECT_EQ(BudgetIndex().find(a, "E"), 0);
    EXPECT_FALSE(BudgetIndex().account_exists(a));
}

// ---------------------------------------------------------------- fund names

std::string fund_bytes(const std::vector<std::pair<int, std::string>>& funds) {
    std::string bytes;
    for (const auto& [number, name] : funds) {
        Record r(FundRecord::length);
        r.set(FundRecord::fund_number, static_cast<std::int16_t>(number));
        r.set(FundRecord::fund_name, name);
        bytes += r.bytes();
    }
    return bytes;
}

TEST_F(Lookups, FundNamesComeFromTheFirstSchoolOfTheTableThatHasTheFund) {
    put("FUNDS.E", fund_bytes({{110, "GENERAL FUND E"}, {240, "FOOD SERVICE"}}));
    put("FUNDS.H", fund_bytes({{110, "GENERAL FUND H"}, {120, "SPECIAL EDUCATION"}}));
    put("FUNDS.X", "");  // a fund file of length 0 is passed over
    // The schools are tried in list order and the search stops at the first hit. With no hit the
    // school code left in the result is the last one tried, so fund 999 over E and H gives H, and
    // an empty list gives an empty code.
    struct Case {
        std::vector<std::string> schools;
        const char* fund;
        std::string name, school;
    } cases[] = {
        {{"E", "H"}, "110", "GENERAL FUND E      ", "E"},
        {{"H", "E"}, "110", "GENERAL FUND H      ", "H"},
        {{"X", "E", "H"}, "120", "SPECIAL EDUCATION   ", "H"},
        {{"E", "H"}, "999", "UNKNOWN FUND        ", "H"},
        {{"E", "M", "H"}, "240", "FOOD SERVICE        ", "E"},
        {{"M", "H"}, "120", "SPECIAL EDUCATION   ", "H"},  // a missing file too
        {{}, "110", "UNKNOWN FUND        ", ""},
    };
    for (const Case& c : cases) {
        FundNameResult r = fund_name_lookup(c.schools, c.fund);
        EXPECT_EQ(r.fund_name, c.name) << c.fund;
        EXPECT_EQ(r.current_school_code, c.school) << c.fund;
    }
    EXPECT_FALSE(fs::exists("FUNDS.M"));  // looking is not creating
    EXPECT_EQ(unknown_fund_name().size(), 20u);
}

TEST_F(Lookups, FundCodesCompareAsTheLastThreeCharactersOfTheNumberText) {
    // Number 11 compares as " 11", so a two-character "11" does not match it. Number 1110 compares
    // as "110" and stands ahead of the real 110, so it takes that code.
    put("FUNDS.E", fund_bytes({{11, "ELEVEN"}, {1110, "ONE THOUSAND 110"}, {110, "ONE TEN"}}));
    EXPECT_EQ(fund_name_lookup({"E"}, " 11").fund_name.substr(0, 6), "ELEVEN");
    EXPECT_EQ(fund_name_lookup({"E"}, "110").fund_name.substr(0, 16), "ONE THOUSAND 110");
    EXPECT_EQ(fund_name_lookup({"E"}, "11").fund_name, unknown_fund_name());
}

// ---------------------------------------------------------------- payees, categories

TEST_F(Lookups, PayeeNamesComeFromTheEmployeeOrTheCategoryAndNeverFromPastTheEnd) {
    Record e(EmployeeRecord::length);
    e.set(EmployeeRecord::employee_name, "ADAMS, RUTH M.");
    Record c(CategoryRecord::length);
    c.set(CategoryRecord::category_name, "FEDERAL INCOME TAX");
    // Employee number 2 falls on the part record and has to count as past the end.
    put("EMPLOYEE.DAT", e.bytes() + e.bytes().substr(0, 100));  // one record and a part
    put("DEDCONT.CAT", c.bytes());
    RecordFile employees("EMPLOYEE.DAT", EmployeeRecord::length);
    RecordFile categories("DEDCONT.CAT", CategoryRecord::length);
    // The names keep their full field width: 25 characters for employees and 20 for categories,
    // with the unknown texts padded to match.
    struct Case {
        const char* kind;
        int number;
        std::string name;
    } cases[] = {
        {"S", 1, "ADAMS, RUTH M.           "},
        {"D", 1, "FEDERAL INCOME TAX  "},
        {"X", 1, "FEDERAL INCOME TAX  "},  // any kind but "S" is a deduction
        {"s", 1, "FEDERAL INCOME TAX  "},
        {"S", 2, "UNKNOWN EMPLOYEE         "},
        {"S", 0, "UNKNOWN EMPLOYEE         "},
        {"S", -3, "UNKNOWN EMPLOYEE         "},
        {"D", 2, "UNKNOWN DEDUCTION   "},
        {"D", 0, "UNKNOWN DEDUCTION   "},
    };
    for (const Case& k : cases) EXPECT_EQ(payee_name(k.kind, k.number, employees, categories), k.name) << k.kind << k.number;
}

TEST_F(Lookups, TheFirstCategoryOfATypeMayBeTheLastRecord) {
    std::string bytes;
    for (int type : {1, 2, 3, 0, 4, 0, 5}) {
        Record c(CategoryRecord::length);
        c.set(CategoryRecord::category_type, static_cast<std::int16_t>(type));
        bytes += c.bytes();
    }
    put("DEDCONT.CAT", bytes);
    RecordFile categories("DEDCONT.CAT", CategoryRecord::length);
    // Type 5 stands only in record 7, so a loop that stopped one short would miss it. Type 0 is in
    // records 4 and 6 and gives the lower, and 0 as an answer means that no record has the type.
    EXPECT_EQ(first_category_of_type(categories, 5), 7);
    EXPECT_EQ(first_category_of_type(categories, 0), 4);
    EXPECT_EQ(first_category_of_type(categories, 6), 0);
}
