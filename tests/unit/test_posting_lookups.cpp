// The in-memory copies a posting works on and its year-to-date lookup: both must answer
// exactly as the files and the suite's lookup do.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "datafiles/deductions.h"
#include "datafiles/lookups.h"
#include "platform/errors.h"
#include "posting/record_image.h"
#include "datafiles/ytd_keys.h"

using namespace datafiles;
namespace fs = std::filesystem;

namespace {

class PostingFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/posting-XXXXXX";
        dir_ = mkdtemp(templ);
    }
    void TearDown() override {
        platform::close_all_files();
        fs::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string dir_;
};

int error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::SuiteError& e) {
        return e.code();
    }
    return 0;
}

Record ytd_record(int employee, int slot, int category) {
    Record r(YtdRecord::length);
    r.set(YtdRecord::ytd_employee, static_cast<std::int16_t>(employee));
    r.set(YtdRecord::ytd_slot, static_cast<std::int16_t>(slot));
    r.set(YtdRecord::ytd_category, static_cast<std::int16_t>(category));
    return r;
}

}  // namespace

TEST_F(PostingFiles, AnImageReadsAndWritesAsTheFileDoes) {
    // Two whole records of 4 bytes and a part record of 3.
    put("F", std::string("AAAABBBBCCC"));
    RecordFile file(path("F"), 4);
    posting::RecordImage image(file);
    EXPECT_EQ(image.bytes(), "AAAABBBBCCC");
    EXPECT_EQ(image.count(), 3);  // 11 / 4 = 2.75, rounded
    Record r(4);
    image.read(3, r);
    EXPECT_EQ(r.bytes(), std::string("CCC\0", 4));
    image.read(9, r);
    EXPECT_EQ(r.bytes(), std::string(4, '\0'));
    EXPECT_EQ(error_of([&] { image.read(0, r); }), 63);
    r.bytes() = "XXXX";
    image.write(2, r);
    image.write(5, r);  // past the end: the file grows, the gap is zeros
    EXPECT_EQ(image.bytes(), std::string("AAAAXXXXCCC\0", 12) + std::string(4, '\0') + "XXXX");
    EXPECT_EQ(error_of([&] { image.write(0, r); }), 63);
    EXPECT_EQ(error_of([&] { image.write(RecordFile::max_records + 1, r); }), 63);
    EXPECT_EQ(file.read(2).bytes(), "BBBB");  // the file itself is not touched
}

TEST_F(PostingFiles, TheYearToDateLookupAnswersAsTheSuitesSearchForEveryFile) {
    std::mt19937 rng(7);
    std::vector<std::vector<Record>> files;
    files.push_back({});
    files.push_back({ytd_record(5, 1, 12)});
    // In key order, with gaps.
    std::vector<Record> sorted;
    for (int e = 1; e <= 40; e += 3)
        for (int s = 1; s <= 10; s += 4)
            for (int c = 1; c <= 12; c += 5) sorted.push_back(ytd_record(e, s, c));
    files.push_back(sorted);
    // Out of order, with duplicate keys, and employee numbers that keep only their last
    // three digits in the key (1005 shares the key of 5), and negative ones.
    std::vector<Record> shuffled = sorted;
    shuffled.push_back(ytd_record(1005, 1, 1));
    shuffled.push_back(ytd_record(-4, 1, 1));
    shuffled.push_back(sorted[3]);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    files.push_back(shuffled);
    std::vector<Record> reversed(sorted.rbegin(), sorted.rend());
    files.push_back(reversed);

    for (std::size_t f = 0; f < files.size(); ++f) {
        std::string bytes;
        for (const Record& r : files[f]) bytes += r.bytes();
        put("DEDUCT.YTD", bytes);
        RecordFile ytd(path("DEDUCT.YTD"), YtdRecord::length);
        datafiles::YtdKeys keys(ytd);
        int found = 0;
        for (int e : {-4, 0, 1, 4, 5, 7, 10, 37, 40, 41, 1005, 2004})
            for (int s = 0; s <= 11; ++s)
                for (int c = 0; c <= 13; ++c) {
                    int want = find_ytd_record(ytd, e, s, c);
                    ASSERT_EQ(keys.find(e, s, c), want) << "file " << f << ": " << e << ", " << s << ", " << c;
                    found += want != 0;
                }
        if (f == 2) {
            EXPECT_GT(found, 50);  // the sorted file finds its keys
        }
        ytd.close();
    }
}
