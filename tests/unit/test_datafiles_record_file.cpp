/*
 * Exercises fixed-length record files, the records and views that take fields out of them, and the
 * line-oriented text files used beside them. Most tests lay raw bytes on disk, act through a
 * RecordFile and then compare either the raw bytes or the records read back, so the copy in memory
 * and the disk are both checked. Record numbers start at 1, and a refused operation shows as a
 * SuiteError whose code the tests compare. The test that changes a file behind an open RecordFile
 * calls refresh before it reads again.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "datafiles/account.h"
#include "datafiles/record_file.h"
#include "platform/errors.h"

using namespace datafiles;
namespace fs = std::filesystem;

// Gives each test its own directory but leaves the current directory alone, so names have to go
// through path().
class RecordFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/recfile-XXXXXX";
        dir_ = mkdtemp(templ);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Cuts the file to exactly these bytes, which also lets a test play another program that
    // rewrites a file while a RecordFile has it open.
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Returns 0 when nothing was thrown, so an expected code also proves that the call failed.
    // Other exception types pass through and fail the test.
    int error_of(const std::function<void()>& f) {
        try {
            f();
        } catch (const platform::SuiteError& e) {
            return e.code();
        }
        return 0;
    }
    std::string dir_;
};

TEST_F(RecordFiles, OpeningAMissingFileCreatesItEmpty) {
    RecordFile f(path("BUDGET"), 25);
    EXPECT_EQ(f.count(), 0);
    EXPECT_TRUE(fs::exists(path("BUDGET")));
    EXPECT_EQ(fs::file_size(path("BUDGET")), 0u);
}

TEST_F(RecordFiles, CountIsTheLengthDividedByTheRecordLengthRounded) {
    // 24/49 is just under a half and gives 0, while 25/49 is just over and gives 1. A count can
    // therefore include a part record, unlike whole_records, which rounds down.
    struct Case {
        std::size_t bytes;
        int length, count;
    } cases[] = {{0, 49, 0}, {49, 49, 1}, {24, 49, 0}, {25, 49, 1}, {98 + 24, 49, 2}, {98 + 25, 49, 3},
                 {51, 102, 0} /* half: to even */, {153, 102, 2} /* 1.5: to even */};
    for (auto c : cases) {
        put("F", std::string(c.bytes, 'x'));
        RecordFile f(path("F"), c.length);
        EXPECT_EQ(f.count(), c.count) << c.bytes << "/" << c.length;
    }
}

TEST_F(RecordFiles, MoreThan32767RecordsIsRefusedAsNumberTooLarge) {
    put("SORT.DAT", std::string(24 * 32767, 'a'));
    EXPECT_EQ(RecordFile(path("SORT.DAT"), 24).count(), 32767);
    // 32767 is the largest signed 16-bit number; one record more must fail at opening, before any
    // record is used.
    put("SORT.DAT", std::string(24 * 32768, 'a'));
    EXPECT_EQ(error_of([&] { RecordFile(path("SORT.DAT"), 24); }), 6);
}

TEST_F(RecordFiles, TextsArePaddedAndCutNumbersAreLittleEndian) {
    Record r(24);
    // The fields are packed without gaps: the integer starts at byte 7, the short real at 9 and
    // the long one at 13. Access must not depend on alignment.
    r.set(TextField{0, 4}, "AB");
    r.set(TextField{4, 3}, "WXYZ");
    r.set(Int16Field{7}, -2);
    r.set(Real4Field{9}, 0.01f);
    r.set(Real8Field{13}, 1234.5);
    EXPECT_EQ(r.get(TextField{0, 4}), "AB  ");
    EXPECT_EQ(r.get(TextField{4, 3}), "WXY");
    EXPECT_EQ(r.bytes().substr(7, 2), std::string("\xfe\xff", 2));
    EXPECT_EQ(r.get(Int16Field{7}), -2);
    EXPECT_EQ(r.bytes().substr(9, 4), std::string("\x0a\xd7\x23\x3c", 4));
    EXPECT_EQ(r.get(Real8Field{13}), 1234.5);
    // The explicit length is needed because the text begins with zero bytes and would otherwise
    // end up empty.
    EXPECT_EQ(r.bytes().substr(13, 8), std::string("\x00\x00\x00\x00\x00\x4a\x93\x40", 8));
    // Eight bytes from offset 20 would run to byte 28 of a 24-byte record.
    EXPECT_EQ(error_of([&] { r.get(Real8Field{20}); }), 50);
}

TEST_F(RecordFiles, WritesReachTheFileAtOnceAndAppendGoesAtKTimesLength) {
    put("CASH.PAY", std::string(77 * 2, 'c'));
    RecordFile f(path("CASH.PAY"), 77);
    Record r(77);
    r.set(TextField{0, 8}, "07-01-26");
    // Record 2 starts at (2 - 1) x 77 = 77. The check below reads through a separate stream while
    // f is still open, so it sees only what has reached the file.
    f.write(2, r);
    EXPECT_EQ(get("CASH.PAY").substr(77, 8), "07-01-26");
    EXPECT_EQ(f.append(r), 3);
    EXPECT_EQ(fs::file_size(path("CASH.PAY")), 77u * 3);
    EXPECT_EQ(get("CASH.PAY").substr(154, 8), "07-01-26");
    EXPECT_EQ(f.read(3).get(TextField{0, 8}), "07-01-26");
    EXPECT_EQ(f.count(), 3);
}

TEST_F(RecordFiles, ARunOfRecordsGoesSideBySideFromItsFirstRecordNumber) {
    put("OUT-PAY.$$$", std::string(5, 'x'));
    RecordFile f(path("OUT-PAY.$$$"), 5);
    std::vector<Record> run{Record(std::string("aaaaa")), Record(std::string("bbbbb"))};
    f.write_run(2, run);
    EXPECT_EQ(get("OUT-PAY.$$$"), "xxxxxaaaaabbbbb");
    EXPECT_EQ(f.read(3).bytes(), "bbbbb");  // what later reads see
    EXPECT_EQ(f.count(), 3);
    // An empty run is allowed and changes nothing.
    f.write_run(1, {});
    EXPECT_EQ(get("OUT-PAY.$$$"), "xxxxxaaaaabbbbb");

    // A record of the wrong length or one past the last record number writes nothing.
    run.push_back(Record(std::string("cc")));
    // The short record is the third of the run. That the file stays as it was shows the lengths
    // are checked before the first write; otherwise record 1 would now read "aaaaa".
    EXPECT_EQ(error_of([&] { f.write_run(1, run); }), 50);
    // The first record would still fit at the last allowed number, but the second would not, and
    // then neither is written.
    EXPECT_EQ(error_of([&] { f.write_run(RecordFile::max_records, {Record(5), Record(5)}); }), 63);
    EXPECT_EQ(error_of([&] { f.write_run(0, {Record(5)}); }), 63);
    EXPECT_EQ(get("OUT-PAY.$$$"), "xxxxxaaaaabbbbb");
}

TEST_F(RecordFiles, AppendTakesTheLengthAtTheMomentOfWriting) {
    RecordFile a(path("JUL.PAY"), 49), b(path("JUL.PAY"), 49);
    Record r(49);
    r.set(TextField{0, 1}, "S");
    EXPECT_EQ(a.append(r), 1);
    r.set(TextField{0, 1}, "D");
    EXPECT_EQ(b.append(r), 2);  // b opened before a appended, yet does not overwrite
    EXPECT_EQ(get("JUL.PAY").substr(0, 1) + get("JUL.PAY").substr(49, 1), "SD");
}

TEST_F(RecordFiles, ReadingPastTheEndGivesZerosAndRecordZeroIsRefused) {
    put("F", "abc");
    RecordFile f(path("F"), 5);
    EXPECT_EQ(f.read(1).bytes(), std::string("abc\0\0", 5));
    // Record 4 would start at byte 15 of a 3-byte file, so nothing but padding is left.
    EXPECT_EQ(f.read(4).bytes(), std::string(5, '\0'));
    EXPECT_EQ(error_of([&] { f.read(0); }), 63);
}

// The copy in memory against the file itself: after writes inside, at and past the end
// (a gap reads as zeros), runs, appends and changes by another program followed by a
// refresh (shorter, longer, a part record at the end), every record read, read into a
// reused buffer of any length, or viewed, is the file's bytes padded with zeros.
TEST_F(RecordFiles, ReadsIntoAndViewsAreTheFileBytesAfterEveryChange) {
    std::mt19937 rng(11);
    for (int length : {1, 7, 49}) {
        // The two extra bytes leave a part record at the end for lengths 7 and 49; for length 1
        // they are two more whole records.
        put("F", std::string(static_cast<std::size_t>(length) * 3 + 2, 'p'));
        RecordFile f(path("F"), length);
        // Buffers that start too short, too long and just right: read_into must leave each one
        // exactly one record long, with no old bytes behind.
        Record into_short(0), into_long(length + 9), into_same(length);
        auto record_of = [&](char c) { return Record(std::string(static_cast<std::size_t>(length), c)); };
        for (int step = 0; step < 60; ++step) {
            const int whole = static_cast<int>(get("F").size()) / length;
            const char c = static_cast<char>('a' + step % 26);
            // Cases 3 and 4 both reach the default branch, so about two steps in five change the
            // file from outside.
            switch (rng() % 5) {
            // The number goes up to three places beyond the next free record, which opens a gap
            // that must read as zeros.
            case 0: f.write(1 + static_cast<int>(rng() % static_cast<unsigned>(whole + 4)), record_of(c)); break;
            case 1: f.write_run(1 + static_cast<int>(rng() % static_cast<unsigned>(whole + 2)), {record_of(c), record_of('#')}); break;
            case 2: f.append(record_of(c)); break;
            default: {
                // Another program leaves the file shorter or longer, perhaps with a part record.
                std::string bytes = get("F");
                bytes.resize(rng() % (bytes.size() + static_cast<std::size_t>(3 * length) + 1), c);
                put("F", bytes);
                // Without this the RecordFile would still answer from the bytes it held before the
                // outside change.
                f.refresh();
            }
            }
            const std::string file = get("F");
            ASSERT_EQ(f.byte_size(), file.size());
            ASSERT_EQ(f.contents(), file);
            ASSERT_EQ(f.whole_records(), static_cast<int>(file.size()) / length);
            // Going three numbers past the whole records covers a part record and places wholly
            // beyond the end.
            for (int n = 1; n <= f.whole_records() + 3; ++n) {
                // The size test has to come first, because substr throws when its start lies
                // beyond the end of the string.
                std::string want = file.size() > static_cast<std::size_t>((n - 1) * length)
                                       ? file.substr(static_cast<std::size_t>((n - 1) * length), static_cast<std::size_t>(length))
                                       : std::string();
                want.resize(static_cast<std::size_t>(length), '\0');
                ASSERT_EQ(f.read(n).bytes(), want) << length << " step " << step << " record " << n;
                ASSERT_EQ(f.view(n).bytes(), want) << length << " step " << step << " record " << n;
                for (Record* r : {&into_short, &into_long, &into_same}) {
                    f.read_into(n, *r);
                    ASSERT_EQ(r->bytes(), want) << length << " step " << step << " record " << n;
                }
            }
        }
        EXPECT_EQ(error_of([&] { f.view(0); }), 63);
        EXPECT_EQ(error_of([&] { f.read_into(-1, into_same); }), 63);
        f.close();
        EXPECT_EQ(f.byte_size(), 0u);
    }
}

TEST_F(RecordFiles, AFileMovedAwayCanBeOpenedAgain) {
    put("A", "aaaaabbbbb");
    put("B", "ccc");
    RecordFile a(path("A"), 5);
    RecordFile b = std::move(a);
    EXPECT_EQ(b.read(2).bytes(), "bbbbb");
    // A moved-from file is usable again once it is opened, and opening it must not disturb b.
    a.open(path("B"), 5);
    EXPECT_EQ(a.byte_size(), 3u);
    EXPECT_EQ(a.read(1).bytes(), std::string("ccc\0\0", 5));
    // Assigning over an open file drops the one it had: a now reads the first file and no longer
    // the second.
    a = std::move(b);
    EXPECT_EQ(a.read(1).bytes(), "aaaaa");
}

TEST_F(RecordFiles, AViewReadsTheFieldsOfARecordAsTheRecordDoes) {
    Record r(26);
    // The fields fill the record exactly: text 0 to 3, integer 4 to 5, short real 6 to 9, long
    // real 10 to 17, account 18 to 25.
    r.set(TextField{0, 4}, "AB");
    r.set(Int16Field{4}, -2);
    r.set(Real4Field{6}, 0.25f);
    r.set(Real8Field{10}, 1234.5);
    constexpr AccountKeyField account{18};
    r.set(account, AccountKey{11, 100, 2130, -610});
    put("F", r.bytes() + r.bytes());
    RecordFile f(path("F"), 26);
    const RecordView v = f.view(2);
    EXPECT_EQ(v.get(TextField{0, 4}), "AB  ");
    EXPECT_EQ(v.get_view(TextField{0, 3}), "AB ");
    EXPECT_EQ(v.get(Int16Field{4}), -2);
    EXPECT_EQ(v.get(Real4Field{6}), 0.25f);
    EXPECT_EQ(v.get(Real8Field{10}), 1234.5);
    EXPECT_EQ(v.get(account), (AccountKey{11, 100, 2130, -610}));
    EXPECT_EQ(v.get(Opaque{4, 2}), r.get(Opaque{4, 2}));
    EXPECT_EQ(v.copy().bytes(), r.bytes());
    EXPECT_EQ(RecordView(r).get(Int16Field{4}), -2);
    EXPECT_EQ(error_of([&] { v.get(Real8Field{20}); }), 50);
    EXPECT_EQ(error_of([&] { v.get_view(TextField{24, 3}); }), 50);

    // A text set from a view of the same record, overlapping it, is the text as it stood.
    Record t(std::string("ABCDEFGH"));
    // Source and target overlap by three bytes. A plain forward copy would read bytes it had just
    // written and spread the first A; the expected result is "ABCD" and one blank at offset 1.
    t.set(TextField{1, 5}, t.get_view(TextField{0, 4}));
    EXPECT_EQ(t.bytes(), "AABCD GH");
    t.set(TextField{0, 3}, t.get_view(TextField{2, 6}));
    EXPECT_EQ(t.bytes(), "BCDCD GH");
    t.set(TextField{0, 2}, "");
    EXPECT_EQ(t.bytes(), "  DCD GH");
}

TEST_F(RecordFiles, ANameInOtherLetterCaseIsFound) {
    put("employee.dat", std::string(179, 'e'));
    RecordFile f(path("EMPLOYEE.DAT"), 179);
    EXPECT_EQ(f.count(), 1);
    // The lower-case file was used, and no second, empty one was created under the name as typed.
    EXPECT_FALSE(fs::exists(path("EMPLOYEE.DAT")));
}

TEST_F(RecordFiles, EveryPartOfAPathIsFoundInOtherLetterCase) {
    fs::create_directories(path("reports/june"));
    put("reports/june/jun.pay", std::string(49, 'j'));
    RecordFile f(path("REPORTS/JUNE/JUN.PAY"), 49);
    EXPECT_EQ(f.count(), 1);
    // A new file goes into the existing directory under the name as typed.
    RecordFile g(path("REPORTS/NEW.TXT"), 1);
    EXPECT_TRUE(fs::exists(path("reports/NEW.TXT")));
}

TEST_F(RecordFiles, ADirectoryWhereAFileBelongsIsABadFileName) {
    fs::create_directories(path("OUT"));
    EXPECT_EQ(error_of([&] { RecordFile(path("OUT"), 1); }), 64);
    EXPECT_EQ(error_of([&] { LineFile(path("OUT"), LineFile::Mode::append); }), 64);
}

TEST_F(RecordFiles, OpenExistingRefusesAMissingFile) {
    RecordFile f;
    // Unlike the constructor, which creates a missing file, this call reports it.
    EXPECT_EQ(error_of([&] { f.open_existing(path("SCHOOL.DAT"), 95); }), 53);
}

TEST(LineFiles, ItemsAndWholeLines) {
    char templ[] = "/tmp/linefile-XXXXXX";
    std::string dir = mkdtemp(templ);
    std::string name = dir + "/PRINTER1.CFG";
    // The escape character stands in a literal of its own because E is a hex digit and would be
    // read as part of the escape.
    std::ofstream(name, std::ios::binary)
        << "Laser, in the office\r\n  LPT1  \r\n\x1b" "E,x\r\n\"DISK FILE\" junk,next\r\n  12.5,  -3\r\nlast";
    LineFile f(name, LineFile::Mode::read);
    EXPECT_EQ(f.read_line(), "Laser, in the office");
    EXPECT_EQ(f.read_item(), "LPT1");
    EXPECT_EQ(f.read_line(), "\x1b" "E,x");
    // Whatever follows the closing quote up to the comma is dropped, so the next item is "next"
    // and not "junk".
    EXPECT_EQ(f.read_item(), "DISK FILE");
    EXPECT_EQ(f.read_item(), "next");
    EXPECT_EQ(f.read_number_item(), 12.5);
    EXPECT_EQ(f.read_number_item(), -3);
    EXPECT_EQ(f.read_line(), "last");
    // At the end of the file read_line gives an empty result, whereas read_item raises an error.
    EXPECT_FALSE(f.read_line());
    try {
        f.read_item();
        ADD_FAILURE() << "reading past the end must fail";
    } catch (const platform::SuiteError& e) {
        EXPECT_EQ(e.code(), 62);
    }
    fs::remove_all(dir);
}

TEST(LineFiles, WrittenLinesEndWithCrLfAndAppendKeepsWhatIsThere) {
    char templ[] = "/tmp/linefile-XXXXXX";
    std::string dir = mkdtemp(templ);
    std::string name = dir + "/ERROR.LOG";
    {
        // The inner scope closes the writer before the same file is opened for appending.
        LineFile w(name, LineFile::Mode::write);
        w.write_line("one");
    }
    {
        LineFile a(name, LineFile::Mode::append);
        a.write_line("two");
    }
    std::ifstream in(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one\r\ntwo\r\n");
    try {
        LineFile missing(dir + "/CONFIG.DAT", LineFile::Mode::read);
        ADD_FAILURE();
    } catch (const platform::SuiteError& e) {
        EXPECT_EQ(e.code(), 53);
    }
    fs::remove_all(dir);
}

TEST(LeadingNumber, TakesTheLeadingPartThatFormsANumber) {
    // Reading stops at the first character that cannot continue the number: "1.2.3" gives 1.2 at
    // the second point. Text with no number in front, a lone minus sign included, gives 0 and no
    // error.
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"12", 12}, {"  -5  ", -5}, {"1234.50   ", 1234.5}, {"12a", 12}, {"abc", 0}, {"", 0},
                 {".04", 0.04}, {"-", 0}, {"1.2.3", 1.2}};
    for (auto c : cases) EXPECT_DOUBLE_EQ(leading_number(c.text), c.value) << c.text;
}
