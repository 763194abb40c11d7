/*
 * Builds input files, runs CHKBOOK on them and checks what it leaves behind. The builders turn
 * plain structs into record bytes that a test writes into its sandbox; run then starts the program
 * with a key script and gathers the frames, the report and the context handed on. Tests find a
 * frame either by its place in the script, through key_count, or by a condition on its content.
 * Frames are returned as pointers into the run's result, so that result has to outlive them.
 */
#include "tests/e2e/checkbook_jobs/jobs_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "datafiles/budget.h"
#include "datafiles/checks.h"
#include "datafiles/record_file.h"

namespace jobs {

using datafiles::Record;

// Records follow each other without a separator, so the file's size is a multiple of the record
// length. The account parts are narrowed to 16 bits and must not exceed 32767.
std::string budget_file(const std::vector<Account>& accounts) {
    using datafiles::BudgetRecord;
    std::string bytes;
    for (const Account& a : accounts) {
        Record r(BudgetRecord::length);
        r.set(BudgetRecord::fund, static_cast<std::int16_t>(a.fund));
        r.set(BudgetRecord::program, static_cast<std::int16_t>(a.program));
        r.set(BudgetRecord::function, static_cast<std::int16_t>(a.function));
        r.set(BudgetRecord::object, static_cast<std::int16_t>(a.object));
        r.set(BudgetRecord::budget_school, a.school);
        r.set(BudgetRecord::posted_expenditure, 1000.0);
        bytes += r.bytes();
    }
    return bytes;
}

std::string cash_file(const std::vector<Cash>& transactions) {
    using datafiles::CashTransaction;
    std::string bytes;
    for (const Cash& t : transactions) {
        Record r(CashTransaction::length);
        r.set(CashTransaction::transaction_date, t.date);
        r.set(CashTransaction::transaction_type, t.type);
        r.set(CashTransaction::amount, t.amount);
        r.set(CashTransaction::to_or_from_whom, t.whom);
        r.set(CashTransaction::purpose, t.purpose);
        bytes += r.bytes();
    }
    return bytes;
}

Outcome run(const e2e::Sandbox& box, const std::string& option_word, const std::string& keys,
            std::map<std::string, std::string> extra, bool attrs) {
    chk::install_wagemnu(box);
    e2e::RunOptions o;
    o.context_json = chk::context(box, option_word, std::move(extra));
    o.attrs = attrs;
    Outcome r;
    r.result = box.run(e2e::program("CHKBOOK"), keys, o);
    // A run that prints nothing, or that does not reach WAGEMNU, leaves these members empty;
    // whether that is right is for the calling test to say.
    if (box.exists(chk::report_file)) r.report = chk::report_lines(box.read(chk::report_file));
    if (box.exists("handed.json")) r.handed = box.read("handed.json");
    return r;
}

const e2e::Frame* first_frame(const e2e::RunResult& r, const std::function<bool(const e2e::Frame&)>& test,
                              std::size_t from) {
    for (std::size_t i = from; i < r.frames.size(); ++i)
        if (test(r.frames[i])) return &r.frames[i];
    return nullptr;
}

const e2e::Frame* frame_at_cursor(const e2e::RunResult& r, int row, int col, std::size_t from) {
    return first_frame(r, [&](const e2e::Frame& f) { return f.row == row && f.col == col; }, from);
}

// The subtraction is only valid for a frame of this same result. A null frame gives the number of
// frames, one past the last index.
std::size_t index_of(const e2e::RunResult& r, const e2e::Frame* f) {
    return f ? static_cast<std::size_t>(f - r.frames.data()) : r.frames.size();
}

void expect_file(const e2e::Sandbox& box, const std::string& name, const std::string& expected) {
    // ASSERT leaves only this function: the calling test goes on after a missing file.
    ASSERT_TRUE(box.exists(name)) << name;
    const std::string actual = box.read(name);
    // Month check files are named after their month, so their length is the default and only the
    // two fixed names are looked for.
    std::size_t length = datafiles::CheckLine::length;
    if (name == datafiles::OutstandingLine::file_name) length = datafiles::OutstandingLine::length;
    if (name == datafiles::CashTransaction::file_name) length = datafiles::CashTransaction::length;
    EXPECT_EQ(expected.size() / length, actual.size() / length) << name << ": records";
    // Runs to the end of the longer content, so a missing or surplus record is reported too: with
    // two records expected and one found, the second pass compares the record with "<no record>".
    for (std::size_t at = 0; at < std::max(expected.size(), actual.size()); at += length) {
        const std::string e = at < expected.size() ? expected.substr(at, length) : "<no record>";
        const std::string a = at < actual.size() ? actual.substr(at, length) : "<no record>";
        if (e != a) {
            ADD_FAILURE() << name << " record " << at / length + 1 << " differs";
            EXPECT_EQ(e, a);
            return;
        }
    }
    EXPECT_EQ(expected.size(), actual.size()) << name << ": bytes";
}

std::size_t key_count(const std::string& script) {
    std::size_t keys = 0;
    for (std::size_t i = 0; i < script.size(); ++i) {
        // Jumps to the closing brace, and the loop's own step then passes it, so a braced name
        // counts once: "EY{Enter}" is 3 keys, and frame 3 is the one after them.
        if (script[i] == '{') i = script.find('}', i);
        ++keys;
    }
    return keys;
}

// The numbers 12 and 15 give "12{Enter}15{Enter}{Enter}"; an empty list gives the closing {Enter}
// alone.
std::string check_numbers(const std::vector<std::string>& numbers) {
    std::string keys;
    for (const auto& n : numbers) keys += n + "{Enter}";
    return keys + "{Enter}";
}

}  // namespace jobs
