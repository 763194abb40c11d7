// Every file operation of a short run of each program, failed in turn (see walk.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "tests/e2e/faults/scenarios.h"

namespace {

// The walk compares every faulty run with the run without a fault: that run must do its
// job, or the walk would prove nothing.
TEST(FaultWalkScenarios, EachRunWithoutAFaultDoesItsJobAndHandsOver) {
    std::vector<std::string> changing;
    for (const walk::Scenario& s : walk::changing_scenarios()) changing.push_back(s.label);
    for (const walk::Scenario& s : walk::scenarios()) {
        SCOPED_TRACE(s.label);
        e2e::Sandbox box, logs;
        s.setup(box);
        auto before = walk::snapshot(box, s.files);
        auto r = walk::run_with(s, box, logs, s.keys, "");
        EXPECT_NE(r.find("exec"), nullptr) << r.err;
        EXPECT_FALSE(box.exists("ERROR.LOG"));
        auto after = walk::snapshot(box, s.files);
        bool is_changing = std::find(changing.begin(), changing.end(), s.label) != changing.end();
        for (const walk::DataFile& f : s.files) {
            if (f.rule == walk::Rule::report) {
                EXPECT_NE(after[f.name], "<missing>") << f.name << " was not written";
            } else if (!is_changing) {
                EXPECT_EQ(after[f.name], before[f.name]) << f.name;
            }
        }
        if (is_changing) {
            EXPECT_NE(after, before) << "no data file changed";
        }
    }
}

struct Case {
    walk::Scenario scenario;
    walk::FaultKind kind;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const walk::Scenario& s : walk::scenarios())
        for (const walk::FaultKind& k : walk::fault_kinds()) out.push_back({s, k});
    return out;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.scenario.label << " " << c.kind.op; }

class FaultWalk : public testing::TestWithParam<Case> {};

TEST_P(FaultWalk, EveryOperationFailedInTurn) {
    const Case& c = GetParam();
    walk::Figures f = walk::walk_faults(c.scenario, c.kind);
    walk::record_figures(c.scenario.label + " " + c.kind.op, f);
    // Every program opens and reads its files: a walk that reached none of them would
    // prove nothing.
    if (c.kind.op == "open" || c.kind.op == "read") {
        EXPECT_GT(f.operations, 0);
    }
}

std::string name_of(const testing::TestParamInfo<Case>& i) {
    std::string n = i.param.scenario.label + "_" + i.param.kind.op;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Programs, FaultWalk, testing::ValuesIn(cases()), name_of);

}  // namespace
