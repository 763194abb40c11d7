/*
 * Measures what one failing file operation does to a program: a scenario runs once without a
 * fault, then repeatedly with operation k failing, each time in new sandboxes. The snapshots
 * around the first run are the yardstick for walk_faults: a run that recovers must match the later
 * one, and a run that stops must satisfy broken_rule against both. The fault log steers the loop,
 * since a run that logs no fault never reached operation k. A stopped run goes through next_start
 * before its files are judged.
 */
#include "tests/e2e/faults/walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>

namespace walk {

namespace {

// The messages of the codes the walk's errno values give (the error handler's table).
const std::map<std::string, std::string>& recoverable_messages() {
    // Keyed by the errno names in the recoverable column of fault_kinds. The walk looks them up
    // with at(), which throws on an unknown name, so a new code there needs its message here.
    static const std::map<std::string, std::string> m = {
        {"EIO", "Disk drive problem."}, {"EROFS", "Disk write protected."}, {"ENXIO", "Printer problem."}};
    return m;
}

struct Unrecoverable {
    int code;
    std::string message;
};
const std::map<std::string, Unrecoverable>& unrecoverable_codes() {
    static const std::map<std::string, Unrecoverable> m = {
        {"ENOSPC", {61, "Disk is full."}}, {"EMFILE", {67, "Too many files."}}, {"EACCES", {75, "File error."}}};
    return m;
}

// The lines of the fault log: one per fault that fired.
std::vector<std::string> fired(const e2e::Sandbox& logs) {
    if (!logs.exists("faults.log")) return {};
    return e2e::split_lines(logs.read("faults.log"));
}

}  // namespace

e2e::RunResult run_with(const Scenario& s, const e2e::Sandbox& box, const e2e::Sandbox& logs, const std::string& keys,
                        const std::string& fault) {
    // The fault settings go on this local copy of the options, so they don't carry over to the
    // next run. With an empty fault none are set, which gives the run to compare with.
    e2e::RunOptions o = s.options(box);
    if (!fault.empty()) {
        o.env["SUITE_FAULTS"] = fault;
        o.env["SUITE_FAULTS_PROGRAM"] = s.executable;
        o.env["SUITE_FAULTS_LOG"] = logs.file("faults.log");
    }
    o.timeout_seconds = 20;
    return box.run(e2e::program(s.executable), keys, o);
}

namespace {

// Gives the frame's whole text, such as "exec suite_probe", so comparing two runs compares the
// target as well. Empty means no hand-over, as a stopped run must show.
std::string handed_to(const e2e::RunResult& r) {
    const e2e::Frame* f = r.find("exec");
    return f ? f->why : "";
}

std::string join(const std::vector<std::string>& tokens) {
    std::string s;
    for (const auto& t : tokens) s += t;
    return s;
}

// Keeps a short last piece: 7 bytes at length 3 give pieces of 3, 3 and 1. The length must be at
// least 1, as the loop advances by it.
std::vector<std::string> records_of(const std::string& bytes, int length) {
    std::vector<std::string> out;
    auto len = static_cast<std::size_t>(length);
    for (std::size_t at = 0; at < bytes.size(); at += len) out.push_back(bytes.substr(at, len));
    return out;
}

// A run that recovered from its fault ends as the run without it.
void check_recovered(const Scenario& s, const e2e::Sandbox& box, const e2e::RunResult& r, const e2e::RunResult& base,
                     const std::map<std::string, std::string>& after) {
    EXPECT_EQ(r.status, base.status) << r.err;
    EXPECT_EQ(handed_to(r), handed_to(base));
    EXPECT_FALSE(box.exists("ERROR.LOG")) << box.read("ERROR.LOG");
    auto now = snapshot(box, s.files);
    for (const DataFile& f : s.files)
        EXPECT_TRUE(now[f.name] == after.at(f.name)) << f.name << " differs from the run without the fault";
}

}  // namespace

// The next start of a program of the suite in the directory: it settles whatever a
// stopped run left to settle.
void next_start(const e2e::Sandbox& box) {
    e2e::RunOptions o;
    o.context_json = e2e::context_json({});
    auto r = box.run(e2e::test_program("posting_restart_probe"), "", o);
    EXPECT_EQ(r.status, 0) << "the next start failed: " << r.err;
}

// An empty errno leaves out that half of the walk: read and print have only recoverable faults
// here.
const std::vector<FaultKind>& fault_kinds() {
    static const std::vector<FaultKind> kinds = {
        {"open", "EIO", "EMFILE"},   {"read", "EIO", ""},         {"write", "EIO", "ENOSPC"},
        {"sync", "EIO", "ENOSPC"},   {"rename", "EROFS", "ENOSPC"}, {"delete", "EIO", "EACCES"},
        {"print", "ENXIO", ""},
    };
    return kinds;
}

std::vector<std::string> key_tokens(const std::string& keys) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t n = 1;
        // In "a{Up}b" the brace at 1 closes at 4, so n is 4 and the next key starts at 5. Each
        // opening brace needs its closing one.
        if (keys[i] == '{') n = keys.find('}', i) - i + 1;
        out.push_back(keys.substr(i, n));
        i += n;
    }
    return out;
}

// A file that does not exist gets the text "<missing>", so creating or deleting one shows up as a
// difference. Each listed file gets an entry, which broken_rule relies on when it calls at().
std::map<std::string, std::string> snapshot(const e2e::Sandbox& box, const std::vector<DataFile>& files) {
    std::map<std::string, std::string> m;
    for (const DataFile& f : files) {
        std::string bytes = box.exists(f.name) ? box.read(f.name) : std::string("<missing>");
        // A file that names its own directory (USERS.DAT) is compared across sandboxes
        // with the directory's name put aside.
        for (std::size_t at; (at = bytes.find(box.path())) != std::string::npos;)
            bytes.replace(at, box.path().size(), "<sandbox>");
        m[f.name] = bytes;
    }
    return m;
}

std::string broken_rule(const Scenario& s, const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after,
                        const std::map<std::string, std::string>& now) {
    // Judges the set as one, with report files taken out: one file new and another still old fails
    // here, though each could pass its own rule below.
    if (s.all_or_nothing) {
        std::map<std::string, std::string> b = before, a = after, n = now;
        for (const DataFile& f : s.files)
            if (f.rule == Rule::report) b.erase(f.name), a.erase(f.name), n.erase(f.name);
        if (n != b && n != a) return "the files are neither all as before nor all as after";
    }
    for (const DataFile& f : s.files) {
        const std::string &was = before.at(f.name), &will = after.at(f.name), &is = now.at(f.name);
        switch (f.rule) {
        case Rule::report: break;
        case Rule::whole:
            if (is != was && is != will) return f.name + " is neither as before nor as after";
            break;
        case Rule::record_by_record: {
            if (is.size() != was.size()) return f.name + " changed its length";
            auto w = records_of(was, f.length), a = records_of(will, f.length), n = records_of(is, f.length);
            // Old and new records may be mixed, but not within one record. With length 2, before
            // "AABB" and after "XXYY", "XXBB" passes and "XABB" fails at record 1.
            for (std::size_t i = 0; i < n.size(); ++i)
                if (n[i] != w[i] && (i >= a.size() || n[i] != a[i]))
                    return f.name + " record " + std::to_string(i + 1) + " is neither as before nor as after";
            break;
        }
        case Rule::appended:
            // Together the three checks allow a stop between two appended records. With 10-byte
            // records, 20 bytes before and 40 after, 30 bytes pass if they equal the first 30 of
            // the finished file; 35 fail as a part record.
            if (is.size() < was.size() || is.size() > will.size()) return f.name + " lost records or grew too much";
            if (is.size() % static_cast<std::size_t>(f.length) != 0) return f.name + " ends in a part record";
            if (will.compare(0, is.size(), is) != 0) return f.name + " is not the old file plus whole new records";
            break;
        }
    }
    return "";
}

Figures walk_faults(const Scenario& s, const FaultKind& kind) {
    Figures fig;
    const std::vector<std::string> keys = key_tokens(s.keys);

    // The run without a fault: the result every recovered run must give.
    e2e::Sandbox clean, clean_logs;
    s.setup(clean);
    const auto before = snapshot(clean, s.files);
    const e2e::RunResult base = run_with(s, clean, clean_logs, s.keys, "");
    ++fig.runs;
    const auto after = snapshot(clean, s.files);
    EXPECT_FALSE(clean.exists("ERROR.LOG")) << s.label << ": the run without a fault failed\n" << base.err;

    // Groups 1, 3 and 4 are the code, the program and the message, checked below. The line number
    // in group 2 may be any integer.
    const std::regex log_line_form(R"(^\d\d-\d\d-\d{4} ERROR NUMBER (\d+) ON LINE (-?\d+) - (\S+) - (.*)$)");
    // The 500 is only a bound; the loop normally ends at a break. With three reads, k = 4 logs
    // nothing and operations stays 3.
    for (int k = 1; k <= 500; ++k) {
        bool reached = false;
        if (!kind.recoverable.empty()) {
            const std::string fault = kind.op + ":" + std::to_string(k) + ":" + kind.recoverable;
            SCOPED_TRACE(s.label + " with " + fault);
            e2e::Sandbox box, logs;
            s.setup(box);
            // This run only finds the message. The script has no key for it, so the message takes
            // the key meant for the next prompt, and the rest of the run can't be compared.
            e2e::RunResult probe = run_with(s, box, logs, s.keys, fault);
            ++fig.runs;
            if (fired(logs).empty()) break;
            reached = true;
            fig.operations = k;
            ++fig.recoverable;
            // The key the error handler waits for: insert one there and run again.
            const e2e::Frame* shown = nullptr;
            std::size_t at = 0;
            for (const e2e::Frame& f : probe.frames)
                if (f.row_text(25).find("Press a key when ready...") != std::string::npos && f.why.rfind("key ", 0) == 0) {
                    shown = &f;
                    // Key numbers start at 1 and this is an index, so "key 4" gives 3, the place
                    // of the fourth key. Only the first message counts, because the keys are out
                    // of step after it.
                    at = static_cast<std::size_t>(std::stoi(f.why.substr(4)) - 1);
                    break;
                }
            if (!shown) {
                ADD_FAILURE() << "no message for a recoverable fault; status " << probe.status << "\n"
                              << (box.exists("ERROR.LOG") ? box.read("ERROR.LOG") : probe.err);
                continue;
            }
            std::string message = recoverable_messages().at(kind.recoverable);
            std::string row25 = shown->row_text(25);
            bool printer = row25.find("Printer problem.") != std::string::npos;
            // Where the scenario prints, the printer's message is accepted whatever the errno,
            // since the failed operation may have been on the printer.
            EXPECT_TRUE(row25.find(message) != std::string::npos || (s.prints && printer)) << row25;

            std::vector<std::string> with_key = keys;
            // Works on whole keys, since a name in braces counts as one. If the message waits past
            // the end of the script, the blank goes at the end.
            with_key.insert(with_key.begin() + static_cast<std::ptrdiff_t>(std::min(at, with_key.size())), " ");
            e2e::Sandbox box2, logs2;
            s.setup(box2);
            e2e::RunResult r = run_with(s, box2, logs2, join(with_key), fault);
            ++fig.runs;
            // With an answer to give again, a different ending is not yet a failure. Inserted at
            // at + 1, the answer follows the blank: keys A B C with at 1 become A, blank, answer,
            // B, C.
            if ((r.status != base.status || handed_to(r) != handed_to(base)) && !s.answer_again.empty()) {
                // The failing step was the open of the report file: the name is asked again.
                auto tokens = key_tokens(s.answer_again);
                with_key.insert(with_key.begin() + static_cast<std::ptrdiff_t>(std::min(at + 1, with_key.size())),
                                tokens.begin(), tokens.end());
                e2e::Sandbox box3, logs3;
                s.setup(box3);
                r = run_with(s, box3, logs3, join(with_key), fault);
                ++fig.runs;
                EXPECT_NE(r.frames.at(at).row_text(25).find("Press a key when ready..."), std::string::npos);
                check_recovered(s, box3, r, base, after);
                continue;
            }
            check_recovered(s, box2, r, base, after);
        }
        if (!kind.unrecoverable.empty()) {
            const std::string fault = kind.op + ":" + std::to_string(k) + ":" + kind.unrecoverable;
            SCOPED_TRACE(s.label + " with " + fault);
            e2e::Sandbox box, logs;
            s.setup(box);
            e2e::RunResult r = run_with(s, box, logs, s.keys, fault);
            ++fig.runs;
            if (fired(logs).empty()) break;
            reached = true;
            fig.operations = k;
            bool printer_message = std::any_of(r.frames.begin(), r.frames.end(), [](const e2e::Frame& f) {
                return f.row_text(25).find("Printer problem.") != std::string::npos;
            });
            if (s.prints && printer_message) {
                // The printer's own open: any failure there is the printer being off or
                // away, which the operator can mend (the recoverable walk covers it).
                continue;
            }
            ++fig.unrecoverable;
            const Unrecoverable& want = unrecoverable_codes().at(kind.unrecoverable);
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_EQ(handed_to(r), "");
            auto lines = e2e::split_lines(box.exists("ERROR.LOG") ? box.read("ERROR.LOG") : "");
            std::smatch m;
            EXPECT_EQ(lines.size(), 1u) << "one ERROR.LOG line";
            // The count is tested first because lines[0] needs a line. The groups in m point into
            // that string, so lines must stay unchanged while they are read.
            if (lines.size() == 1 && std::regex_match(lines[0], m, log_line_form)) {
                EXPECT_EQ(std::stoi(m[1]), want.code) << lines[0];
                EXPECT_EQ(m[3], s.log_name) << lines[0];
                EXPECT_EQ(m[4], want.message) << lines[0];
            } else {
                ADD_FAILURE() << "ERROR.LOG: " << (lines.empty() ? "" : lines[0]);
            }
            // The title starts at row 10, column 50 and goes on in the next row.
            EXPECT_TRUE(!r.frames.empty() && r.last().text_at(10, 50, 18) == " AN UNRECOVERABLE ");
            EXPECT_TRUE(!r.frames.empty() &&
                        r.last().row_text(12).find("PLEASE WRITE DOWN THE FOLLOWING MESSAGE") != std::string::npos);
            // Must come before the snapshot: the rules apply to the files as the next start leaves
            // them, not to the state in the middle of a stopped run.
            next_start(box);
            std::string broken = broken_rule(s, before, after, snapshot(box, s.files));
            EXPECT_EQ(broken, "");
        }
        // Ends the walk for a kind with neither errno, which would otherwise idle up to the bound.
        if (!reached) break;
    }
    return fig;
}

void record_figures(const std::string& what, const Figures& f) {
    const char* path = std::getenv("SUITE_FAULT_FIGURES");
    if (!path) return;
    std::ofstream out(path, std::ios::app);
    out << what << ": " << f.operations << " operations, " << f.recoverable << " recoverable and " << f.unrecoverable
        << " unrecoverable faults, " << f.runs << " runs\n";
}

}  // namespace walk
