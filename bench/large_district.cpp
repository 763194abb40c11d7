/*
 * Builds a synthetic school district of fixed-length record files from one set of sizes and one
 * seed, and can put the year-to-date file into random order afterwards. Most values are computed
 * from record numbers, so that references between files land on existing records; names, orders
 * and some fields are drawn from a generator. Each file is assembled in memory and written in one
 * go. One generator is passed from the employee files to the check and cash files and then to the
 * ledger files, so an additional draw early on changes everything drawn after it.
 */
#include "bench/large_district.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <vector>

#include "datafiles/budget.h"
#include "datafiles/checks.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/school.h"
#include "sorting/ledger_files.h"

namespace bench {

using namespace datafiles;

namespace {

// The first two bound loops that fill fixed arrays of 10 slots and 15 deductions, so neither may
// grow without its array. The third sets how many year-to-date keys each account needs.
constexpr int accounts_each = 10, deductions_each = 15, categories_used = 3;

// Replaces any existing file with the complete contents. Binary mode matters because the records
// hold raw numbers, in which a newline byte must not be translated.
void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The same numbers from the same seed on every machine (the standard distributions are
// not fixed from one library to the next).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        // The state moves on by a constant and the following lines only mix a copy of it, so each
        // draw depends on the seed and the number of draws before it. Unsigned overflow wraps by
        // definition here.
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must be positive: zero would divide by zero, and a negative n would turn
    // into a huge unsigned divisor.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    template <class T>
    void shuffle(std::vector<T>& v) {
        // Swaps from the back: position i - 1 gets one of the first i elements and is then left
        // alone, so the result is a permutation with nothing lost or repeated. An empty or
        // one-element vector draws nothing.
        for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<std::size_t>(below(static_cast<int>(i)))]);
    }

private:
    std::uint64_t state_;
};

// Names as a district has them: surnames shared by several employees, now and then two
// employees with the same name.
std::string employee_name(Random& r) {
    static const char* surnames[] = {"ANDERSON", "BAKER",   "CARTER", "DAVIS",  "EVANS",   "FOSTER", "GARCIA",
                                     "HUGHES",   "IRWIN",   "JONES",  "KELLY",  "LOPEZ",   "MILLER", "NELSON",
                                     "OWENS",    "PARKER",  "QUINN",  "REED",   "SMITH",   "TAYLOR", "UNDERWOOD",
                                     "VAUGHN",   "WALKER",  "YOUNG",  "ZIMMER", "MCBRIDE", "O'NEAL", "DE LA CRUZ"};
    static const char* given[] = {"ANN", "BOB", "CAROL", "DAN", "EVE", "FRANK", "GRACE", "HAL", "IDA", "JOHN",
                                  "KATE", "LOU", "MARY", "NED", "OLGA", "PAUL", "RUTH", "SAM", "TINA", "WALT"};
    // The limits 28 and 20 are the lengths of the two tables and must change with them. They allow
    // 560 pairs, so 999 employees are bound to share some surname and given name.
    std::string n = std::string(surnames[r.below(28)]) + ", " + given[r.below(20)];
    if (r.below(3) == 0) n += std::string(" ") + static_cast<char>('A' + r.below(26)) + ".";
    return n;
}

std::string date_of(int month, int day, int year) {
    char b[32];
    // The remainders keep each part to two digits, so a four-digit year works too: 6, 28, 1990
    // gives "06-28-90".
    std::snprintf(b, sizeof b, "%02d-%02d-%02d", month % 100, day % 100, year % 100);
    return b;
}

AccountKey budget_account(int k) {
    // Thousands go to the fund and the rest to the program, so different k never share a key:
    // 32767 gives fund 33, program 767, object 100. The same k must always give the same key,
    // since the other files refer to BUDGET records by calling this again.
    return {static_cast<std::int16_t>(k / 1000 + 1), static_cast<std::int16_t>(k % 1000), 1000,
            static_cast<std::int16_t>(100 + k % 7)};
}
std::string budget_school(int k) { return k % 2 ? "E" : "H"; }

AccountNumber employee_account(int budget_record) {
    AccountNumber a;
    // Assigning through the base reference fills only the four key parts; the two text parts that
    // AccountNumber adds are set separately below.
    static_cast<AccountKey&>(a) = budget_account(budget_record);
    a.operating_unit = "01";
    a.project_reporter = "000";
    return a;
}

// SCHOOL.DAT, the fund files, the month check files, OUTSTAND.PAY and CASH.PAY.
void write_checking_files(const std::string& dir, const LargeDistrict& d, Random& random) {
    const int n = d.records;
    {
        Record r(SchoolRecord::length);
        r.set(SchoolRecord::district_name, "LAKESIDE CONSOLIDATED SCHOOLS");
        r.set(SchoolRecord::address_part_1, "100 MAIN STREET");
        r.set(SchoolRecord::address_part_2, "LAKESIDE");
        r.set(SchoolRecord::operating_unit_flag, "Y");
        r.set(SchoolRecord::project_reporter_flag, "Y");
        put(dir + "/SCHOOL.DAT", r.bytes());
    }
    // Funds 1 to 33 (the funds of budget_account), in random order in each school's file.
    for (const char* code : {"E", "H"}) {
        // n / 1000 + 1 is the fund of the last BUDGET record, so no account made by budget_account
        // lacks its fund in either school's file.
        std::vector<int> funds(n / 1000 + 1);
        std::iota(funds.begin(), funds.end(), 1);
        random.shuffle(funds);
        std::string bytes;
        for (int f : funds) {
            Record r(FundRecord::length);
            r.set(FundRecord::fund_name, std::string(code) + " FUND " + std::to_string(f));
            r.set(FundRecord::fund_number, static_cast<std::int16_t>(f));
            bytes += r.bytes();
        }
        put(dir + "/" + fund_file_name(code), bytes);
    }

    // Which lines of the thirteen files (0: OUTSTAND.PAY, 1 to 12: fiscal months) are
    // outstanding: `outstanding` of them, spread evenly and at random places.
    std::vector<std::vector<char>> is_outstanding(13, std::vector<char>(static_cast<std::size_t>(n), 0));
    // Going round the files keeps their shares within one of each other: 3000 gives files 0 to 9
    // 231 lines each and files 10 to 12 230 each.
    for (int k = 0; k < d.outstanding; ++k) {
        auto& file = is_outstanding[static_cast<std::size_t>(k % 13)];
        // Draws again when the line is already marked, so the total is exact. The loop ends only
        // while the file has an unmarked line, so `outstanding` may not exceed 13 times the
        // records.
        for (;;) {
            int at = random.below(n);
            if (!file[static_cast<std::size_t>(at)]) {
                file[static_cast<std::size_t>(at)] = 1;
                break;
            }
        }
    }
    static const int calendar_month[13] = {6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
    for (int f = 0; f <= 12; ++f) {
        // Files 1 to 6 are July to December of 90 and files 7 to 12 January to June of 91. File 0
        // carries June of 89, earlier than all of them.
        const int month = calendar_month[f], year = f == 0 ? 89 : (f <= 6 ? 90 : 91);
        // Three lines to a check, the checks in random order.
        const int checks = (n + 2) / 3;
        std::vector<int> check_order(static_cast<std::size_t>(checks));
        std::iota(check_order.begin(), check_order.end(), 0);
        random.shuffle(check_order);
        std::string bytes;
        // Only spares regrowth of the string; the contents do not depend on this figure.
        bytes.reserve(static_cast<std::size_t>(n) * 71);
        for (int i = 0; i < n; ++i) {
            const int check = check_order[static_cast<std::size_t>(i / 3)];
            // Each file has its own block of 100000 numbers, so numbers do not repeat between
            // files while a file has at most 100000 checks: file 0 runs from 100000 to 110922,
            // file 12 from 1300000 to 1310922.
            const double number = 100000.0 * (f + 1) + check;
            const bool deduction_check = check % 7 == 0;
            // Deduction checks take payees 1 to 20, the range of categories written to
            // DEDCONT.CAT, and the others an employee number. Check 14 is a deduction check to
            // payee 15; check 1000 is a salary check to employee 2.
            const int payee = deduction_check ? 1 + check % 20 : 1 + check % d.employees;
            const int account = 1 + (check * 3 + i % 3) % 700;  // 700 budget accounts over the funds
            // Steps of 46 spread the 700 accounts over the whole of BUDGET: the lines of check 0
            // use accounts 1, 2 and 3, which are records 47, 93 and 139. The remainder and the + 1
            // keep the record within 1 to n for smaller files.
            const AccountKey key = budget_account(account * 46 % n + 1);
            // Being outstanding comes first, so a line at a multiple of 97 that was marked above
            // still gets "2".
            std::string status = is_outstanding[static_cast<std::size_t>(f)][static_cast<std::size_t>(i)]
                                     ? "2"
                                     : (i % 97 == 0 ? "4" : "3");
            // Days stop at 28 so that the dates exist in February as well.
            const std::string written = date_of(month, 1 + check % 28, year), expense = date_of(month, 28, year);
            const double amount = 10.0 + (i * 37 % 250000) / 100.0;
            if (f == 0) {
                Record r(OutstandingLine::length);
                // OUTSTAND.PAY carries the payee's name itself where the month files carry a kind
                // and a number, so only this branch draws from the generator.
                r.set(OutstandingLine::payee_name, employee_name(random));
                r.set(OutstandingLine::amount, amount);
                r.set(OutstandingLine::date_of_expense, expense);
                r.set(OutstandingLine::date_written, written);
                r.set(OutstandingLine::check_number, number);
                r.set(OutstandingLine::check_status, status);
                r.set(OutstandingLine::fund, key.fund);
                r.set(OutstandingLine::program, key.program);
                r.set(OutstandingLine::function, key.function);
                r.set(OutstandingLine::object, key.object);
                r.set(OutstandingLine::operating_unit, "001");
                r.set(OutstandingLine::project_reporter, "00");
                bytes += r.bytes();
            } else {
                Record r(CheckLine::length);
                r.set(CheckLine::payee_kind, deduction_check ? payee_kind::deduction : payee_kind::salary);
                r.set(CheckLine::payee_number, static_cast<std::int16_t>(payee));
                r.set(CheckLine::amount, amount);
                r.set(CheckLine::date_of_expense, expense);
                r.set(CheckLine::date_written, written);
                r.set(CheckLine::check_number, number);
                r.set(CheckLine::check_status, status);
                r.set(CheckLine::fund, key.fund);
                r.set(CheckLine::program, key.program);
                r.set(CheckLine::function, key.function);
                r.set(CheckLine::object, key.object);
                r.set(CheckLine::operating_unit, "001");
                r.set(CheckLine::project_reporter, "00");
                bytes += r.bytes();
            }
        }
        put(dir + "/" + (f == 0 ? std::string(OutstandingLine::file_name)
                                : std::string(month_check_file_names[static_cast<std::size_t>(f - 1)])),
            bytes);
    }

    std::string cash;
    for (int i = 0; i < n; ++i) {
        Record r(CashTransaction::length);
        // Months rise through the file while days cycle from 1 to 28, so the dates are not sorted
        // within a month. Record 16384 gets 1 + 196608 / 32767 = 7 and day 5, "07-05-91".
        r.set(CashTransaction::transaction_date, date_of(1 + i * 12 / n, 1 + i % 28, 91));
        r.set(CashTransaction::transaction_type, random.below(2) ? cash_type::cash_in : cash_type::cash_out);
        r.set(CashTransaction::amount, 1.0 + random.below(500000) / 100.0);
        r.set(CashTransaction::to_or_from_whom, employee_name(random));
        r.set(CashTransaction::purpose, "TRANSFER " + std::to_string(1 + random.below(9999)));
        cash += r.bytes();
    }
    put(dir + "/" + std::string(CashTransaction::file_name), cash);
}

// The ledger files of RANKER2 and RANKER4, full and in random key order (RANKER1 sorts a
// month check file, RANKER3 DEDUCT.YTD after shuffle_ytd).
void write_ledger_files(const std::string& dir, const LargeDistrict& d, Random& random) {
    using sorting::ExpenditureAccountRecord;
    using sorting::ExpenditureRecord;
    std::string bytes;
    for (int i = 0; i < d.records; ++i) {
        Record r(ExpenditureAccountRecord::length);
        // Deleted records are scattered evenly, at i = 0, 101, 202 and so on, and are marked both
        // in the first key part and in the status. They skip the draw for that part.
        const bool deleted = i % 101 == 0;
        r.set(ExpenditureAccountRecord::parts[0],
              static_cast<std::int16_t>(deleted ? sorting::deleted_first_part : 1 + random.below(40)));
        r.set(ExpenditureAccountRecord::parts[1], static_cast<std::int16_t>(random.below(1000)));
        r.set(ExpenditureAccountRecord::parts[2], static_cast<std::int16_t>(1000 + random.below(9000)));
        r.set(ExpenditureAccountRecord::parts[3], static_cast<std::int16_t>(100 + random.below(900)));
        std::string data = "ACCOUNT " + std::to_string(i + 1);
        // Pads with blanks to the exact width of the field, and would cut a longer text. The
        // number inside keeps the record's original place recognizable after a sort.
        data.resize(static_cast<std::size_t>(ExpenditureAccountRecord::account_data.width), ' ');
        r.set(ExpenditureAccountRecord::account_data, data);
        r.set(ExpenditureAccountRecord::account_status, deleted ? sorting::deleted_status : "A");
        bytes += r.bytes();
    }
    put(dir + "/" + expenditure_account_file, bytes);

    bytes.clear();
    std::vector<int> warrants(static_cast<std::size_t>(d.records));
    // Every warrant number occurs once, from 10001 to 42767 for a full file. That is beyond a
    // 16-bit integer; the field is set as a double.
    std::iota(warrants.begin(), warrants.end(), 10001);
    random.shuffle(warrants);
    for (int w : warrants) {
        Record r(ExpenditureRecord::length);
        std::string data = "EXPENDITURE OF WARRANT " + std::to_string(w);
        data.resize(static_cast<std::size_t>(ExpenditureRecord::reserved_0.width), ' ');
        r.set(ExpenditureRecord::reserved_0, data);
        r.set(ExpenditureRecord::warrant_number, static_cast<double>(w));
        bytes += r.bytes();
    }
    put(dir + "/" + expenditure_file, bytes);
}

}  // namespace

void write_large_district(const std::string& dir, const LargeDistrict& d) {
    const int n = d.records;
    std::string bytes;

    bytes.clear();
    for (int c = 1; c <= 20; ++c) {
        Record r(CategoryRecord::length);
        r.set(CategoryRecord::category_name, "CATEGORY " + std::to_string(c));
        r.set(CategoryRecord::category_type, static_cast<std::int16_t>(c % 6));
        // Categories 3, 9 and 15 get these rates. Category 3 is among those the deductions use,
        // and its year-to-date records below repeat the employee's amounts for the employer.
        if (c % 6 == 3) {  // FICA
            r.set(CategoryRecord::employee_rate, 6.2f);
            r.set(CategoryRecord::employer_rate, 6.2f);
        }
        r.set(CategoryRecord::wage_exclusions, c % 6 == 0 ? "5" : "0");
        bytes += r.bytes();
    }
    put(dir + "/DEDCONT.CAT", bytes);

    // BUDGET record k has the key of budget_account(k); the pay accounts and employer
    // accounts below pick records all over the file.
    bytes.clear();
    for (int k = 1; k <= n; ++k) {
        Record r(BudgetRecord::length);
        r.set(BudgetRecord::budget_account, budget_account(k));
        r.set(BudgetRecord::budget_school, budget_school(k));
        r.set(BudgetRecord::posted_expenditure, 1000.0 * (k % 13));
        bytes += r.bytes();
    }
    put(dir + "/BUDGET", bytes);

    // Deduction record m belongs to category (m - 1) mod 3 + 1.
    bytes.clear();
    for (int m = 1; m <= n; ++m) {
        Record r(DeductionRecord::length);
        r.set(DeductionRecord::deduction_category, static_cast<std::int16_t>((m - 1) % categories_used + 1));
        r.set(DeductionRecord::employee_amount, 12.34 + m % 50);
        r.set(DeductionRecord::year_to_date, 100.0);
        // The employer's share of a category goes to that category's benefit account of
        // the school, as districts keep it.
        int b = ((m - 1) % categories_used + 1) * 2 + m % 2;
        r.set(DeductionRecord::employer_account, employee_account(b));
        r.set(DeductionRecord::employer_school, budget_school(b));
        r.set(DeductionRecord::employer_amount, m % 4 ? 5.67 : 0.0);
        bytes += r.bytes();
    }
    put(dir + "/EMPLOYEE.DED", bytes);

    Random random(d.seed);
    std::string employees, accounts, ytd;
    // DEDUCT.YTD comes out at exactly n records only while this lies between 0 and the number of
    // accounts, because each account takes at most one of them.
    int extra = n - d.employees * accounts_each * categories_used;  // records of a fourth category
    for (int e = 1; e <= d.employees; ++e) {
        Record emp(EmployeeRecord::length);
        emp.set(EmployeeRecord::employee_name, employee_name(random));
        emp.set(EmployeeRecord::employee_status, e % 50 == 0 ? "I" : "A");
        char ssn[32];
        // Ending in the employee number keeps the numbers distinct even if the drawn parts
        // coincide.
        std::snprintf(ssn, sizeof ssn, "%03d-%02d-%04d", 100 + random.below(800), random.below(100), e);
        emp.set(EmployeeRecord::employee_ssn, ssn);
        emp.set(EmployeeRecord::employee_class, random.below(4) ? "P" : "O");
        std::array<std::int16_t, 10> slots{};
        for (int s = 1; s <= accounts_each; ++s) {
            // Accounts are numbered from 1 in the order they are appended to EMPLOYEE.ACT, so the
            // slot value is the record's number there. It must fit in 16 bits.
            int a = (e - 1) * accounts_each + s;
            slots[static_cast<std::size_t>(s - 1)] = static_cast<std::int16_t>(a);
            Record act(PayAccountRecord::length);
            // Steps of 3 give each account its own budget record in the full district, from 4 for
            // account 1 to 29971 for account 9990, with the schools alternating.
            int b = (a * 3) % n + 1;
            act.set(PayAccountRecord::account_number, employee_account(b));
            act.set(PayAccountRecord::account_school, budget_school(b));
            std::array<std::int16_t, 15> ded{};
            // Each account takes the next 15 deduction records and wraps at the end: account 1 has
            // 1 to 15, account 2185 has 32761 to 32767 and then 1 to 8. Consecutive records cycle
            // through the categories, so the year-to-date records written below cover all of an
            // account's deductions.
            for (int k = 1; k <= deductions_each; ++k)
                ded[static_cast<std::size_t>(k - 1)] =
                    static_cast<std::int16_t>(((a - 1) * deductions_each + (k - 1)) % n + 1);
            act.set(PayAccountRecord::deduction_slots, ded);
            act.set(PayAccountRecord::monthly_pay, 1500.0 + (a % 300) * 1.25);
            std::array<double, 12> posted{};
            // Only the first nine months are filled; the last three stay at the zero the array
            // starts with.
            for (int m = 0; m < 9; ++m) posted[static_cast<std::size_t>(m)] = 1400.0 + (a % 200) * 1.5;
            act.set(PayAccountRecord::posted_pay, posted);
            accounts += act.bytes();

            // The keys (employee, slot, category) in key order.
            for (int c = 1; c <= categories_used + (extra > 0 ? 1 : 0); ++c) {
                if (c > categories_used) --extra;
                Record y(YtdRecord::length);
                y.set(YtdRecord::ytd_employee, static_cast<std::int16_t>(e));
                y.set(YtdRecord::ytd_slot, static_cast<std::int16_t>(s));
                y.set(YtdRecord::ytd_category, static_cast<std::int16_t>(c));
                std::array<double, 12> ee{}, er{};
                for (int m = 0; m < 9; ++m) {
                    ee[static_cast<std::size_t>(m)] = 12.0 + (e + m) % 40;
                    er[static_cast<std::size_t>(m)] = c == 3 ? ee[static_cast<std::size_t>(m)] : 0.0;
                }
                y.set(YtdRecord::employee_by_month, ee);
                y.set(YtdRecord::employer_by_month, er);
                ytd += y.bytes();
            }
        }
        emp.set(EmployeeRecord::pay_account_slots, slots);
        employees += emp.bytes();
    }
    put(dir + "/EMPLOYEE.DAT", employees);
    put(dir + "/EMPLOYEE.ACT", accounts);
    put(dir + "/DEDUCT.YTD", ytd);

    // Must follow the employee loop and keep its place before the ledger files, since all three
    // draw from the same generator and another order would change the bytes.
    write_checking_files(dir, d, random);
    write_ledger_files(dir, d, random);
}

void shuffle_ytd(const std::string& dir, std::uint64_t seed) {
    std::ifstream in(dir + "/DEDUCT.YTD", std::ios::binary);
    // The whole file is in memory before the same path is written again below.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Counts whole records only, so a partial one at the end would not be written back.
    const std::size_t len = YtdRecord::length, n = bytes.size() / len;
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A generator of its own makes the new order depend only on `seed` and the number of records.
    // The records move whole, so their contents and keys are unchanged.
    Random random(seed);
    random.shuffle(order);
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i : order) out.append(bytes, i * len, len);
    put(dir + "/DEDUCT.YTD", out);
}

}  // namespace bench
