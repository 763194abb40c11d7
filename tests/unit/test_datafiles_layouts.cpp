// The record layouts: lengths and file names of every kind, the byte positions of the
// fields the programs share, and the account number's two splits.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "datafiles/budget.h"
#include "datafiles/checks.h"
#include "datafiles/deductions.h"
#include "datafiles/employee.h"
#include "datafiles/school.h"
#include "datafiles/sort_control.h"
#include "datafiles/users.h"
#include "platform/errors.h"

using namespace datafiles;

// Pins down the fixed-length records byte by byte, working on Record objects in memory. Layouts
// are looked up by file name and by kind, and values go in and out through field descriptors,
// which a Record's set and get turn into bytes at fixed offsets counted from 0. span_written finds
// where a value landed, while other tests move raw bytes between records or compare whole rows
// with single elements. The last tests cover the file names built from months and school codes,
// and the printed account text.
TEST(Layouts, EveryFileNameMapsToItsKindAndRecordLength) {
    struct Case {
        const char* name;
        const char* kind;
        int length;
    } cases[] = {
        {"SCHOOL.DAT", "school", 95},         {"FUNDS.E", "funds", 88},
        {"FUNDS.H", "funds", 88},             {"JUL.PAY", "month_checks", 49},
        {"JUN.PAY", "month_checks", 49},      {"DEC.PAY", "month_checks", 49},
        {"OUTSTAND.PAY", "outstanding", 71},  {"CASH.PAY", "cash", 77},
        {"OUT-PAY.$$$", "outstanding_list", 49}, {"EMPLOYEE.DAT", "employee", 179},
        {"EMPLOYEE.ACT", "pay_account", 152}, {"EMPLOYEE.DED", "deduction", 40},
        {"DEDCONT.CAT", "category", 102},     {"DEDUCT.YTD", "ytd", 198},
        {"BUDGET", "budget", 25},             {"USERS.DAT", "users", 114},
        {"SORT.DAT", "sort_control", 24},     {"PASSINFO.E", "passinfo", 67},
        // The directory part does not count, nor the letter case.
        {"/srv/pay/data/deduct.ytd", "ytd", 198}, {"data/Funds.x", "funds", 88},
        // A school code may be empty: the files are then named by their stems alone.
        {"FUNDS.", "funds", 88}, {"PASSINFO.", "passinfo", 67},
    };
    for (const Case& c : cases) {
        const Layout* l = layout_for_file(c.name);
        ASSERT_NE(l, nullptr) << c.name;
        EXPECT_EQ(l->kind, c.kind) << c.name;
        EXPECT_EQ(l->length, c.length) << c.name;
        // Pointers are compared, so both lookups must hand back the very same Layout object, not
        // an equal copy.
        EXPECT_EQ(layout_for_kind(c.kind), l);
    }
    // Near misses: FUNDS lacks the dot that FUNDS. has, XYZ is no month, and TEMP.$$$ shares only
    // its extension with OUT-PAY.$$$.
    for (const char* name : {"FUNDS", "PASSINFO", "XYZ.PAY", "BUDGET.BAK", "EMPLOYEE", "", "TEMP.$$$"})
        EXPECT_EQ(layout_for_file(name), nullptr) << "[" << name << "]";
    EXPECT_EQ(layout_for_kind("nothing"), nullptr);
}

TEST(Layouts, FieldNamesAreUniqueWithinEachLayout) {
    // The table in the test above names 15 distinct kinds, so a layout added to the list must
    // change this count and should get a case there.
    EXPECT_EQ(all_layouts().size(), 15u);
    for (const Layout& l : all_layouts()) {
        std::set<std::string_view> names;
        // insert gives false in second for a name already in the set. The set starts empty for
        // each layout, so different layouts may share a name.
        for (const FieldInfo& f : l.fields) EXPECT_TRUE(names.insert(f.name).second) << l.kind << " " << f.name;
    }
}

// Writes one field and returns the positions of the bytes that changed.
template <class F, class V>
std::pair<int, int> span_written(int length, F field, V value) {
    // The search relies on a new Record holding only zero bytes. Zero bytes at either end of the
    // written value go unseen, so the result can be narrower than the field.
    Record r(length);
    r.set(field, value);
    int first = -1, last = -1;
    for (int i = 0; i < length; ++i)
        if (r.bytes()[static_cast<std::size_t>(i)] != '\0') {
            if (first < 0) first = i;
            last = i;
        }
    return {first, last};
}

TEST(Layouts, SharedFieldsSitAtTheirByteOffsets) {
    using P = std::pair<int, int>;
    // 0x0101 makes both bytes of the integer nonzero, so the whole field shows; a plain 1 would
    // show one byte only.
    EXPECT_EQ(span_written(179, EmployeeRecord::pay_account_slots.at(10), std::int16_t(0x0101)), P(177, 178));
    EXPECT_EQ(span_written(179, EmployeeRecord::employee_class, "P"), P(87, 87));
    EXPECT_EQ(span_written(179, EmployeeRecord::employee_ssn, "123-45-6789"), P(74, 84));
    // As a little-endian IEEE double, 1.5 is six zero bytes followed by F8 3F, so only the last
    // two of bytes 144..151 are found.
    EXPECT_EQ(span_written(152, PayAccountRecord::posted_pay.at(12), 1.5), P(150, 151));
    EXPECT_EQ(span_written(152, PayAccountRecord::deduction_slots.at(1), std::int16_t(0x0101)), P(18, 19));
    EXPECT_EQ(span_written(40, DeductionRecord::employer_school, "E"), P(31, 31));
    EXPECT_EQ(span_written(198, YtdRecord::ytd_slot, std::int16_t(0x0101)), P(196, 197));
    EXPECT_EQ(span_written(198, YtdRecord::employer_by_month.at(1), -2.0), P(103, 103));  // sign byte of 96..103
    EXPECT_EQ(span_written(102, CategoryRecord::category_type, std::int16_t(0x0101)), P(100, 101));
    // The float 1.0 is stored as 00 00 80 3F, so a field at 87..90 shows as 89..90.
    EXPECT_EQ(span_written(102, CategoryRecord::employee_rate, 1.0f), P(89, 90));
    EXPECT_EQ(span_written(25, BudgetRecord::budget_school, "H"), P(8, 8));
    EXPECT_EQ(span_written(114, UserRecord::color_warning, std::int16_t(0x0101)), P(108, 109));
    EXPECT_EQ(span_written(114, UserRecord::data_directory, std::string(45, 'D')), P(53, 97));
    EXPECT_EQ(span_written(67, PassInfoRecord::ledger_stem, "ABC"), P(39, 41));
    EXPECT_EQ(span_written(24, SortControlRecord::sort_key_offset, std::int16_t(0x0101)), P(22, 23));
    EXPECT_EQ(span_written(95, SchoolRecord::project_reporter_flag, "Y"), P(89, 89));
    EXPECT_EQ(span_written(88, FundRecord::fund_number, std::int16_t(0x0101)), P(30, 31));
    EXPECT_EQ(span_written(77, CashTransaction::purpose, std::string(30, 'p')), P(47, 76));
    EXPECT_EQ(span_written(71, OutstandingLine::check_status, "2"), P(57, 57));
    EXPECT_EQ(span_written(49, OutstandingListEntry::amount, -1.0), P(47, 48));
}

TEST(Layouts, AccountNumbersSplitThreeTwoInCheckFilesAndTwoThreeInEmployeeFiles) {
    AccountNumber a;
    a.fund = 110;
    a.program = 11;
    a.function = 2130;
    a.object = 610;
    a.operating_unit = "OU";
    a.project_reporter = "PRJ";

    Record act(PayAccountRecord::length);
    act.set(PayAccountRecord::account_number, a);
    // The numbers are stored low byte first, for example 2130 = 0x0852 as 52 08, then come two
    // characters of operating unit and three of project reporter. The length 13 is given because
    // the literal contains zero bytes, the first of which would otherwise end it.
    EXPECT_EQ(act.bytes().substr(4, 13), std::string("\x6e\x00\x0b\x00\x52\x08\x62\x02OUPRJ", 13));
    EXPECT_EQ(act.get(PayAccountRecord::account_number), a);

    // The same five bytes read through a check file's split.
    Record line(CheckLine::length);
    line.bytes().replace(36, 13, act.bytes().substr(4, 13));
    AccountNumber b = line.get(CheckLine::account);
    // The cast leaves the four numbers alone to be compared, because the two texts come out
    // differently under the other split.
    EXPECT_EQ(static_cast<AccountKey>(b), static_cast<AccountKey>(a));
    EXPECT_EQ(b.operating_unit, "OUP");
    EXPECT_EQ(b.project_reporter, "RJ");
    EXPECT_EQ(line.get(CheckLine::object), 610);

    // Texts are padded and cut like every text field.
    AccountNumber c{{1, 2, 3, 4}, "A", "TOOLONG"};
    line.set(CheckLine::account, c);
    EXPECT_EQ(line.get(CheckLine::operating_unit), "A  ");
    EXPECT_EQ(line.get(CheckLine::project_reporter), "TO");
}

TEST(Layouts, RowsOfNumbersCountFromOneAndRefuseOtherElements) {
    Record r(PayAccountRecord::length);
    std::array<double, 12> months{};
    for (int i = 0; i < 12; ++i) months[static_cast<std::size_t>(i)] = 100.0 * (i + 1);
    r.set(PayAccountRecord::posted_pay, months);
    EXPECT_EQ(r.get(PayAccountRecord::posted_pay.at(1)), 100.0);
    EXPECT_EQ(r.get(PayAccountRecord::posted_pay.at(12)), 1200.0);
    EXPECT_EQ(r.get(PayAccountRecord::posted_pay), months);
    for (int bad : {0, 13}) {
        try {
            (void)PayAccountRecord::posted_pay.at(bad);
            ADD_FAILURE() << bad;
        } catch (const platform::SuiteError& e) {
            EXPECT_EQ(e.code(), platform::code::subscript_out_of_range);
        }
    }
}

// A row read at once against its definition, the row of its elements read one by one:
// from a record and a view, wherever the row lies; a row reaching past the end of the
// record raises 50 at its first element outside, as the elements read one by one do.
TEST(Layouts, ARowOfNumbersIsItsElementsReadOneByOne) {
    Record r(40);
    // 37 is odd, so the 40 bytes all differ (11, 48, 85 and so on) and a read from a wrong offset
    // shows.
    for (int i = 0; i < 40; ++i) r.bytes()[static_cast<std::size_t>(i)] = static_cast<char>(i * 37 + 11);
    // Turns the outcome into a text of error code and message, so that two ways of reading can be
    // compared by what they raise.
    auto message_of = [](auto read) {
        try {
            read();
        } catch (const platform::SuiteError& e) {
            return std::to_string(e.code()) + " " + e.what();
        }
        return std::string("no error");
    };
    // Runs from before the record to just past it. Five integers take 10 bytes and fit at offsets
    // 0 to 30; at 31 the first four lie in 31..38 and the fifth, at 39..40, is the first outside.
    // Three doubles take 24 bytes and fit at 0 to 16.
    for (int offset = -2; offset <= 40; ++offset) {
        const Int16Array<5> ints{offset};
        const Real8Array<3> reals{offset};
        const RecordView v(r);
        auto ints_one_by_one = [&] {
            std::array<std::int16_t, 5> a{};
            for (int i = 1; i <= 5; ++i) a[static_cast<std::size_t>(i - 1)] = r.get(ints.at(i));
            return a;
        };
        auto reals_one_by_one = [&] {
            std::array<double, 3> a{};
            for (int i = 1; i <= 3; ++i) a[static_cast<std::size_t>(i - 1)] = r.get(reals.at(i));
            return a;
        };
        if (offset >= 0 && offset + 10 <= 40) {
            EXPECT_EQ(r.get(ints), ints_one_by_one()) << offset;
            EXPECT_EQ(v.get(ints), ints_one_by_one()) << offset;
        } else {
            EXPECT_EQ(message_of([&] { r.get(ints); }), message_of(ints_one_by_one)) << offset;
            EXPECT_EQ(message_of([&] { v.get(ints); }), message_of(ints_one_by_one)) << offset;
        }
        if (offset >= 0 && offset + 24 <= 40) {
            const auto want = reals_one_by_one();
            // Bits are compared, not values, because the bytes form arbitrary doubles and == would
            // call a NaN unequal to itself and 0.0 equal to -0.0.
            EXPECT_EQ(std::memcmp(r.get(reals).data(), want.data(), sizeof want), 0) << offset;
            EXPECT_EQ(std::memcmp(v.get(reals).data(), want.data(), sizeof want), 0) << offset;
        } else {
            EXPECT_EQ(message_of([&] { r.get(reals); }), message_of(reals_one_by_one)) << offset;
        }
    }
}

// Month 1 is July, so January is month 7; 0 and 13 are refused, not wrapped round.
TEST(Layouts, MonthCheckFilesFollowTheFiscalYear) {
    EXPECT_EQ(month_check_file_name(1), "JUL.PAY");
    EXPECT_EQ(month_check_file_name(6), "DEC.PAY");
    EXPECT_EQ(month_check_file_name(7), "JAN.PAY");
    EXPECT_EQ(month_check_file_name(12), "JUN.PAY");
    EXPECT_EQ(month_check_file_name("MAR"), "MAR.PAY");
    EXPECT_THROW(month_check_file_name(0), platform::SuiteError);
    EXPECT_THROW(month_check_file_name(13), platform::SuiteError);
    EXPECT_EQ(fund_file_name("E"), "FUNDS.E");
    // The dot stays when the school code is empty, and layout_for_file depends on it: it knows
    // FUNDS. but not FUNDS.
    EXPECT_EQ(fund_file_name(""), "FUNDS.");
    EXPECT_EQ(passinfo_file_name("H"), "PASSINFO.H");
}

TEST(Layouts, CheckAccountTextFollowsTheDistrictFlags) {
    AccountNumber a{{110, 11, 2130, 610}, "OPU", "PR"};
    struct Case {
        const char *ou, *pr, *text;
    } cases[] = {
        {"N", "N", "110- 11-2130-610"},
        {"Y", "N", "110- 11-2130-610-OPU"},
        {"N", "Y", "110- 11-2130-610-PR"},
        {"Y", "Y", "110- 11-2130-610-OPU-PR"},
        {"y", " ", "110- 11-2130-610"},  // only "Y" switches a part on
    };
    for (const Case& c : cases) EXPECT_EQ(check_account_text(a, c.ou, c.pr), c.text) << c.ou << c.pr;
    // Each part is its number text cut to its last characters.
    AccountNumber b{{5, 1234, 12345, -7}, "", ""};
    // 5 becomes a blank and the digit, which is shorter than three characters and is not padded.
    // 1234 and 12345 lose their blank and first digit. -7 keeps its sign, which follows the
    // separator and gives the double dash.
    EXPECT_EQ(check_account_text(b, "N", "N"), " 5-234-2345--7");
}
