// The four sorters end to end: each reads its job, rebuilds its file in key order
// through TEMP.$$$ and hands over to the program its job names.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "datafiles/checks.h"
#include "datafiles/deductions.h"
#include "datafiles/lookups.h"
#include "datafiles/school.h"
#include "sorting/ledger_files.h"
#include "tests/e2e/sorting/fixtures.h"

using namespace sort_fixtures;
using datafiles::Int16Field;
using datafiles::Real8Field;

namespace {

Record keyed_int(int length, char tag, Int16Field field, int key) {
    Record r = tagged(length, tag);
    r.set(field, static_cast<std::int16_t>(key));
    return r;
}

Record keyed_real(int length, char tag, Real8Field field, double key) {
    Record r = tagged(length, tag);
    r.set(field, key);
    return r;
}

// The records of `all` whose tags are listed, in the order of the list.
std::string in_order(const std::vector<Record>& all, const std::string& tags) {
    std::string bytes;
    for (char t : tags)
        for (const Record& r : all)
            if (tag_of(r) == t) bytes += r.bytes();
    return bytes;
}

}  // namespace

TEST(Ranker1, SortsByTheKeyTheJobNames) {
    struct Case {
        const char* what;
        std::string file;
        int length, offset;
        std::vector<Record> records;
        std::string expected;  // tags in the sorted order
    };
    const Int16Field at0{0};
    const Int16Field fund = datafiles::FundRecord::fund_number;
    const Real8Field check = datafiles::CheckLine::check_number;
    const Real8Field void_check{16};
    std::vector<Case> cases{
        {"no records", "AD.PA", 23, 0, {}, ""},
        {"one record", "AD.PA", 23, 0, {keyed_int(23, 'A', at0, 9)}, "A"},
        {"equal keys come out reversed", "AD.PA", 23, 0,
         {keyed_int(23, 'A', at0, 5), keyed_int(23, 'B', at0, 5), keyed_int(23, 'C', at0, 5)}, "CBA"},
        {"integer key inside the record", "FUNDS.A", 88, 30,
         {keyed_int(88, 'A', fund, 300), keyed_int(88, 'B', fund, -2), keyed_int(88, 'C', fund, 100),
          keyed_int(88, 'D', fund, 300), keyed_int(88, 'E', fund, 0)},
         "BECDA"},
        // Whole numbers as doubles have zero low bytes: read as integers they would all
        // be equal and come out reversed.
        {"month check file by check number", "JAN.PAY", 49, 27,
         {keyed_real(49, 'A', check, 1002), keyed_real(49, 'B', check, 1003), keyed_real(49, 'C', check, 1001),
          keyed_real(49, 'D', check, 1002)},
         "CDAB"},
        {"voids by check number", "VOID.EXA", 78, 16,
         {keyed_real(78, 'A', void_check, 2.5), keyed_real(78, 'B', void_check, 3), keyed_real(78, 'C', void_check, 1)},
         "CAB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Sandbox box;
        box.write("SORT.DAT", sort_job("RNKSEL", c.file, c.length, c.offset));
        box.write(c.file, file_of(c.records));
        e2e::RunOptions o;
        o.context_json = suite_context();
        auto r = box.run(e2e::program("RANKER1"), "", o);
        EXPECT_EQ(box.read(c.file), in_order(c.records, c.expected));
        EXPECT_FALSE(box.exists("TEMP.$$$"));
        // RNKSEL takes over again and waits at its menu for a key the script lacks.
        EXPECT_EQ(hand_overs(r), std::vector<std::string>{"RANKER1 -> RNKSEL"});
        EXPECT_EQ(r.status, 3) << r.err;
    }
}

TEST(Ranker2, SortsAccountsByTheirPartsAndDropsDeletedOnes) {
    using sorting::AccountRecord;
    using sorting::ExpenditureAccountRecord;
    auto exp = [](char tag, std::vector<int> parts, const char* status) {
        Record r = tagged(ExpenditureAccountRecord::length, tag);
        for (std::size_t i = 0; i < parts.size(); ++i)
            r.set(ExpenditureAccountRecord::parts[i], static_cast<std::int16_t>(parts[i]));
        r.set(ExpenditureAccountRecord::account_status, status);
        return r;
    };
    auto other = [](char tag, std::vector<int> parts, const char* status) {
        Record r = tagged(AccountRecord::length, tag);
        for (std::size_t i = 0; i < parts.size(); ++i) r.set(AccountRecord::parts[i], static_cast<std::int16_t>(parts[i]));
        r.set(AccountRecord::account_status, status);
        return r;
    };
    struct Case {
        const char* what;
        std::string file;
        std::vector<Record> records;
        std::string expected;
    };
    std::vector<Case> cases{
        // Keys: A "2345   1   1   1" (five digits keep their last four), B "3000...",
        // D "  -5...", E "   5   1   1   1", F "  -1   0   0   0", G "   5   1   1   0".
        // C is deleted (-1 and "D"); E has "D" but another first part and stays.
        {"expenditure accounts", "EXPA",
         {exp('A', {12345, 1, 1, 1}, "A"), exp('B', {3000, 1, 1, 1}, "A"), exp('C', {-1, 5, 5, 5}, "D"),
          exp('D', {-5, 1, 1, 1}, "A"), exp('E', {5, 1, 1, 1}, "D"), exp('F', {-1, 0, 0, 0}, "A"),
          exp('G', {5, 1, 1, 0}, "A")},
         "GEFDAB"},
        // Keys: A and E "  10   2" (equal: E first), B "  10  -3", D "   22345".
        {"other accounts", "REVA",
         {other('A', {10, 2}, "A"), other('B', {10, -3}, "A"), other('C', {-1, 7}, "D"), other('D', {2, 12345}, "A"),
          other('E', {10, 2}, "A")},
         "DEAB"},
        {"only deleted records", "REVB", {other('A', {-1, 1}, "D"), other('B', {-1, 2}, "D")}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Sandbox box;
        // The length and key fields of the job are not RANKER2's business.
        box.write("SORT.DAT", sort_job("RNKSEL", c.file, 1, 99));
        box.write(c.file, file_of(c.records));
        e2e::RunOptions o;
        o.context_json = suite_context();
        auto r = box.run(e2e::program("RANKER2"), "", o);
        EXPECT_EQ(box.read(c.file), in_order(c.records, c.expected));
        EXPECT_FALSE(box.exists("TEMP.$$$"));
        EXPECT_EQ(hand_overs(r), std::vector<std::string>{"RANKER2 -> RNKSEL"});
    }
}

namespace {
Record ytd(char tag, int employee, int slot, int category) {
    using datafiles::YtdRecord;
    Record r = tagged(YtdRecord::length, tag);
    r.set(YtdRecord::ytd_employee, static_cast<std::int16_t>(employee));
    r.set(YtdRecord::ytd_slot, static_cast<std::int16_t>(slot));
    r.set(YtdRecord::ytd_category, static_cast<std::int16_t>(category));
    return r;
}
}  // namespace

TEST(Ranker3, OrdersDeductYtdByEmployeeSlotAndCategory) {
    // The order of the ytd key: employee 1005 keeps "005" and goes after every employee
    // below 100; the slot is the second key although it is stored last.
    std::vector<Record> records{ytd('A', 1005, 1, 2), ytd('B', 3, 1, 1), ytd('C', 5, 1, 1), ytd('D', 5, 2, 1),
                                ytd('E', 5, 1, 3),    ytd('F', 4, 10, 99), ytd('G', 5, 1, 1)};
    e2e::Sandbox box;
    box.write("DEDUCT.YTD", file_of(records));
    // RANKER3 has its job built in: a SORT.DAT naming another file is not read.
    box.write("SORT.DAT", sort_job("RNKSEL", "AD.PA", 23, 0));
    e2e::RunOptions o;
    o.context_json = suite_context();
    auto r = box.run(e2e::program("RANKER3"), "", o);
    EXPECT_EQ(box.read("DEDUCT.YTD"), in_order(records, "BFGCEDA"));
    EXPECT_FALSE(box.exists("AD.PA"));
    EXPECT_EQ(hand_overs(r), std::vector<std::string>{"RANKER3 -> FILEKIT"});
    EXPECT_EQ(r.status, 3) << r.err;
}

TEST(Ranker3, AfterTheSortTheLookupFindsEveryRecordOfAShuffledFile) {
    std::vector<Record> records;
    // Employee numbers from 1000 and categories from 100 among them: their keys keep
    // only the last digits, and the lookup must still find every record.
    std::vector<int> employees, categories{103, 199};
    for (int e = 1; e <= 140; e += 3) employees.push_back(e);
    employees.insert(employees.end(), {1005, 1142});
    for (int c = 1; c <= 30; c += 7) categories.push_back(c);
    for (int e : employees)
        for (int s = 1; s <= 10; s += 4)
            for (int c : categories) records.push_back(ytd(static_cast<char>('a' + records.size() % 26), e, s, c));
    std::mt19937 rng(2026);
    std::shuffle(records.begin(), records.end(), rng);
    e2e::Sandbox box;
    box.write("DEDUCT.YTD", file_of(records));
    e2e::RunOptions o;
    o.context_json = suite_context();
    box.run(e2e::program("RANKER3"), "", o);

    datafiles::RecordFile sorted(box.file("DEDUCT.YTD"), datafiles::YtdRecord::length);
    ASSERT_EQ(sorted.count(), static_cast<int>(records.size()));
    for (const Record& want : records) {
        int e = want.get(datafiles::YtdRecord::ytd_employee), s = want.get(datafiles::YtdRecord::ytd_slot),
            c = want.get(datafiles::YtdRecord::ytd_category);
        int n = datafiles::find_ytd_record(sorted, e, s, c);
        ASSERT_GT(n, 0) << e << " " << s << " " << c;
        EXPECT_EQ(sorted.read(n).bytes(), want.bytes());
    }
    EXPECT_EQ(datafiles::find_ytd_record(sorted, 2, 1, 1), 0);
}

TEST(Ranker4, SortsExpendituresByWarrantNumber) {
    using sorting::ExpenditureRecord;
    const Real8Field warrant = ExpenditureRecord::warrant_number;
    std::vector<Record> records{keyed_real(102, 'A', warrant, 17), keyed_real(102, 'B', warrant, 3.5),
                                keyed_real(102, 'C', warrant, -1), keyed_real(102, 'D', warrant, 17),
                                keyed_real(102, 'E', warrant, 1e6)};
    e2e::Sandbox box;
    // RNKSEL leaves the length and key fields zero; RANKER4 knows its layout.
    box.write("SORT.DAT", sort_job("RNKSEL", "ABC.EX1", 0, 0));
    box.write("ABC.EX1", file_of(records));
    e2e::RunOptions o;
    o.context_json = suite_context();
    auto r = box.run(e2e::program("RANKER4"), "", o);
    EXPECT_EQ(box.read("ABC.EX1"), in_order(records, "CBDAE"));
    EXPECT_EQ(hand_overs(r), std::vector<std::string>{"RANKER4 -> RNKSEL"});
}

TEST(Sorters, HandOverToTheProgramSortDatNamesWithoutItsBlanks) {
    // A program that does not exist shows the name the sorter used: the exec frame
    // names it without the padding of its field, and the failed start is logged.
    for (const char* sorter : {"RANKER1", "RANKER2", "RANKER4"}) {
        SCOPED_TRACE(sorter);
        e2e::Sandbox box;
        box.write("SORT.DAT", sort_job("NOSUCH", "AD.PA", 23, 0));
        e2e::RunOptions o;
        o.context_json = suite_context();
        auto r = box.run(e2e::program(sorter), "", o);
        EXPECT_EQ(hand_overs(r), std::vector<std::string>{std::string(sorter) + " -> NOSUCH"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(box.read("ERROR.LOG").find("ERROR NUMBER 53"), std::string::npos);
    }
}

TEST(Ranker1, AJobThatDoesNotFitItsFileEndsTheRunAndKeepsTheFile) {
    struct Case {
        int length, offset;
        std::string log;
    } cases[] = {
        {0, 0, "04-02-1991 ERROR NUMBER 5 ON LINE 200 - RANKER1 - Bad data error.\r\n"},
        {-23, 0, "04-02-1991 ERROR NUMBER 5 ON LINE 200 - RANKER1 - Bad data error.\r\n"},
        // The integer key would reach past the end of the record.
        {23, 22, "04-02-1991 ERROR NUMBER 50 ON LINE 200 - RANKER1 - Field overflow.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " " + std::to_string(c.offset));
        e2e::Sandbox box;
        box.write("SORT.DAT", sort_job("RNKSEL", "AD.PA", c.length, c.offset));
        const std::string original = file_of({tagged(23, 'B'), tagged(23, 'A')});
        box.write("AD.PA", original);
        e2e::RunOptions o;
        o.context_json = suite_context();
        auto r = box.run(e2e::program("RANKER1"), "", o);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(box.read("ERROR.LOG"), c.log);
        EXPECT_EQ(box.read("AD.PA"), original);
        EXPECT_TRUE(hand_overs(r).empty());
    }
}

TEST(Ranker1, AJobWithoutAFileNameEndsTheRunInsteadOfAskingForEver) {
    // A SORT.DAT that is missing or was written from a missing PASSINFO names no file:
    // no key the operator presses could mend that, so it is bad data, not a bad name.
    for (const std::string& name : {std::string(3, '\0') + ".RE1", std::string(), std::string("AD\x01PA")}) {
        e2e::Sandbox box;
        box.write("SORT.DAT", sort_job("RNKSEL", name, 23, 0));
        e2e::RunOptions o;
        o.context_json = suite_context();
        auto r = box.run(e2e::program("RANKER1"), "", o);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(box.read("ERROR.LOG"), "04-02-1991 ERROR NUMBER 5 ON LINE 200 - RANKER1 - Bad data error.\r\n");
        EXPECT_TRUE(hand_overs(r).empty());
    }
}
