// Fixtures of the entry jobs' end-to-end tests, beside the CHKBOOK fixtures: BUDGET
// and CASH.PAY built from their layouts, a run of CHKBOOK with one option word, and
// finding frames in the frame log.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/checkbook/fixtures.h"
#include "tests/e2e/harness.h"

namespace jobs {

struct Account {
    int fund, program, function, object;
    std::string school = "E";
};
std::string budget_file(const std::vector<Account>& accounts);

struct Cash {
    std::string date;
    std::string type;
    double amount;
    std::string whom, purpose;
};
std::string cash_file(const std::vector<Cash>& transactions);

struct Outcome {
    e2e::RunResult result;
    std::vector<std::string> report;  // REPORT.TXT split at its line ends, when written
    std::string handed;               // the context WAGEMNU was started with
};

// Runs CHKBOOK with `option_word` (the printer a disk file, REPORT.TXT offered).
// With `attrs` the frames carry their attributes.
Outcome run(const e2e::Sandbox& box, const std::string& option_word, const std::string& keys,
            std::map<std::string, std::string> extra = {}, bool attrs = true);

// The first frame (from `from` on) that satisfies `test`; nullptr when none does.
const e2e::Frame* first_frame(const e2e::RunResult& r, const std::function<bool(const e2e::Frame&)>& test,
                              std::size_t from = 0);
// The first frame waiting with the cursor at (row, col).
const e2e::Frame* frame_at_cursor(const e2e::RunResult& r, int row, int col, std::size_t from = 0);
std::size_t index_of(const e2e::RunResult& r, const e2e::Frame* f);

// Compares a record file with the bytes it must hold, record by record, naming the
// first record that differs (the record length comes from the file's kind).
void expect_file(const e2e::Sandbox& box, const std::string& name, const std::string& expected);

// The number of keys in a key script ("{Enter}" is one): the frame with this index is
// the one written when the program waited for the key after them.
std::size_t key_count(const std::string& script);

// The check number entry of returned and voided checks: each number, then {Enter} at
// the "Q" to end.
std::string check_numbers(const std::vector<std::string>& numbers);

}  // namespace jobs
