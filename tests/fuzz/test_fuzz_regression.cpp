// Every seed and every finding of the fuzz targets, fed through the same entry functions
// without libFuzzer: a finding once fixed stays fixed in the normal build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/entries.h"

namespace {

namespace fs = std::filesystem;

class Corpus : public testing::TestWithParam<fuzz::Target> {};

TEST_P(Corpus, EveryCaseRunsCleanly) {
    const fuzz::Target& t = GetParam();
    fs::path dir = fs::path(SUITE_FUZZ_CORPUS_DIR) / std::string(t.name);
    ASSERT_TRUE(fs::is_directory(dir)) << dir << " holds the seeds of " << t.name;
    std::vector<fs::path> cases;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) cases.push_back(e.path());
    std::sort(cases.begin(), cases.end());
    ASSERT_FALSE(cases.empty()) << "no seed for " << t.name;
    for (const fs::path& p : cases) {
        SCOPED_TRACE(p.string());
        std::ifstream in(p, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        t.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Corpus, testing::ValuesIn(fuzz::all_targets().begin(), fuzz::all_targets().end()),
                         [](const testing::TestParamInfo<fuzz::Target>& i) { return std::string(i.param.name); });

}  // namespace
