// The program frame seen from outside: frames, tones, exit statuses, the error log and
// hand-overs of a real program run headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/e2e/harness.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {
std::string probe() { return test_program("suite_probe"); }
// The values are JSON text, so a string brings its own quotes ("\"PROBE\"") and a number does not
// ("2"). The option replaces an option_word already in the map.
std::string with(const std::string& option, std::map<std::string, std::string> more = {}) {
    more["option_word"] = "\"" + option + "\"";
    return context_json(more);
}
}  // namespace

TEST(Frame, KeysAreEchoedAndEveryWaitIsAFrame) {
    Sandbox box;
    RunOptions o;
    o.context_json = with("ECHO");
    o.attrs = true;
    auto r = box.run(probe(), "a{Up}{F1}{Home}{Esc}", o);
    EXPECT_EQ(r.status, 0) << r.err;
    // Five keys give five waits, each recorded before its key is taken, and the exit adds the
    // sixth frame.
    ASSERT_EQ(r.frames.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.frames[i].why, "key " + std::to_string(i + 1));
    const Frame& end = r.frames[5];
    EXPECT_EQ(end.why, "exit 0");
    EXPECT_EQ(end.program, "suite_probe");
    EXPECT_EQ(end.row_text(1), "ECHO");
    EXPECT_EQ(end.row_text(5), "KEY 61");
    // The cursor and function keys arrive as two bytes, a zero and a second code, so the probe
    // prints four hex digits for them and two for "a" and Esc.
    EXPECT_EQ(end.row_text(6), "KEY 0048");
    EXPECT_EQ(end.row_text(7), "KEY 003B");
    EXPECT_EQ(end.row_text(8), "KEY 0047");
    EXPECT_EQ(end.row_text(9), "KEY 1B");
    EXPECT_EQ(end.attr_at(2, 1), 30);
    EXPECT_EQ(end.attr_at(3, 1), 206);
    EXPECT_EQ(end.attr_at(1, 1), 7);
    // The first frame shows the screen before any key was read, with the cursor where the probe
    // put it for the echo.
    EXPECT_EQ(r.frames[0].row, 5);
    EXPECT_EQ(r.frames[0].col, 1);
    EXPECT_TRUE(r.frames[0].cursor_on);
}

TEST(Frame, AMessageSoundsItsToneBeforeTheWait) {
    Sandbox box;
    RunOptions o;
    o.context_json = with("MESSAGE", {{"input_text", "\"Printer problem.\""}});
    auto r = box.run(probe(), "x", o);
    EXPECT_EQ(r.status, 0);
    ASSERT_GE(r.events.size(), 2u);
    // The order of the events is the point: a tone after frame 0 would sound only once the
    // operator had answered.
    EXPECT_EQ(r.events[0], "=== tone 1200 Hz 3 ticks");
    EXPECT_EQ(r.events[1], "frame 0");
    // The message has 16 characters and a blank on each side, so it fills columns 31 to 48.
    EXPECT_EQ(r.frames[0].text_at(25, 31, 18), " Printer problem. ");
}

TEST(Frame, ALineOfInputIsEchoedAndBackspaceTakesOneBack) {
    Sandbox box;
    RunOptions o;
    o.context_json = with("LINE");
    // The backspace removes the b, leaving "ac" at Enter. The final x answers the probe's wait
    // after it prints the line; without it the script would run out and the status would be 3.
    auto r = box.run(probe(), "ab{Bksp}c{Enter}x", o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.last().row_text(4), " Name: ac");
    EXPECT_EQ(r.last().row_text(5), "GOT [ac]");
}

TEST(ExitStatus, ThreeWhenTheKeyScriptIsUsedUp) {
    Sandbox box;
    RunOptions o;
    o.context_json = with("ECHO");
    auto r = box.run(probe(), "a", o);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "key script exhausted\n");
    // The wait that finds no key still gives its frame, so the screen at that point can be
    // examined; no exit frame follows it.
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[1].why, "key 2");
    EXPECT_EQ(r.frames[1].row_text(5), "KEY 61");
}

TEST(ExitStatus, TwoForABadContextOrKeyScriptOrNoTerminal) {
    Sandbox box;
    struct Case {
        std::string context, keys;
        std::map<std::string, std::string> env;
        std::string err;
    } cases[] = {
        {"{\"option_word\": ", "", {}, "bad context file"},
        {"{\"no_such\": 1}", "", {}, "unknown member no_such"},
        {"{\"school_count\": \"1\"}", "", {}, "school_count"},
        {with("ECHO"), "{Lf}", {}, "unknown key name {Lf}"},
        {with("ECHO"), "x", {{"SUITE_CONSOLE", "terminal"}}, "needs a terminal"},
    };
    // Each case is refused at the start with status 2 and a single line on the error stream.
    // ERROR.LOG must stay absent, as it belongs to errors raised once the program runs.
    for (const auto& c : cases) {
        RunOptions o;
        o.context_json = c.context;
        o.env = c.env;
        auto r = box.run(probe(), c.keys, o);
        EXPECT_EQ(r.status, 2) << c.context;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(box.exists("ERROR.LOG"));
    }
}

TEST(ExitStatus, OneAfterAnUnrecoverableErrorWithTheLogLineAndTheScreen) {
    Sandbox box;
    RunOptions o;
    // The probe opens CONFIG.DAT in an empty sandbox under guarded(120, ...), which is where the
    // 120 in the log line comes from.
    o.context_json = with("MISSING");
    o.today = "04-02-1991";
    auto r = box.run(probe(), "", o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(box.read("ERROR.LOG"), "04-02-1991 ERROR NUMBER 53 ON LINE 120 - PROBE - File was not found.\r\n");
    const Frame& f = r.last();
    EXPECT_EQ(f.why, "exit 1");
    // The title starts at column 50 and only 31 of its characters fit in the 80 columns, so it
    // breaks inside the last word and "URED" lands on row 11.
    EXPECT_EQ(f.row_text(10), std::string(49, ' ') + " AN UNRECOVERABLE ERROR HAS OCC");
    EXPECT_EQ(f.row_text(11), "URED");
    EXPECT_EQ(f.row_text(12), "         PLEASE WRITE DOWN THE FOLLOWING MESSAGE ON AN ERROR REPORTING FORM.");
    EXPECT_EQ(f.row_text(13), "");
    EXPECT_EQ(f.row_text(14), "ERROR NUMBER 53 ON LINE 120 - PROBE - File was not found.");
    EXPECT_EQ(f.row, 16);
}

TEST(ExitStatus, CodesWithoutAMessageLogAnEmptyOne) {
    // Both runs share one sandbox, so the final check also proves that the second run adds its
    // line to the log and keeps the first.
    Sandbox box;
    for (int code : {39, 1000}) {
        RunOptions o;
        // The probe raises error_flag as the code and passes menu_choice to guarded as the line,
        // hence 77 in the log.
        o.context_json = with("CODE", {{"error_flag", std::to_string(code)}, {"menu_choice", "77"}});
        o.today = "12-31-2026";
        auto r = box.run(probe(), "", o);
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(box.read("ERROR.LOG"),
              "12-31-2026 ERROR NUMBER 39 ON LINE 77 - PROBE - \r\n"
              "12-31-2026 ERROR NUMBER 1000 ON LINE 77 - PROBE - \r\n");
}

TEST(HandOver, TheContextArrivesIntactThroughTwoExecsAndNoCopyIsLeft) {
    Sandbox box;
    std::string all;
    // Builds a string of all 256 character values as JSON escapes, so that zero, control
    // characters and those above 127 are tested on the way through.
    for (int b = 0; b < 256; ++b) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", b);
        all += buf;
    }
    RunOptions o;
    // CHAIN2 hands over as CHAIN1 and that as CHAIN0, which prints its context: three programs and
    // two execs.
    o.context_json = with("CHAIN2", {{"title_suffix", "\"suite_probe\""},
                                     {"program_dir", "\"" + test_bin_dir() + "/\""},
                                     {"printer_init", "\"" + all + "\""},
                                     {"school_count", "2"},
                                     {"reserved_8", "[1, 2, 3, 254, 255, 0]"},
                                     {"school_table", R"([{}, {"school_code": "E", "school_name": "ELEM"}, {}, {}, {}, {"school_spare": "\u00ff"}])"}});
    auto r = box.run(probe(), "", o);
    // Stops here on failure, because the output is parsed as JSON below and would throw if the
    // last program had not printed it.
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.frames.size(), 3u);
    EXPECT_EQ(r.frames[0].why, "exec suite_probe");
    EXPECT_EQ(r.frames[1].why, "exec suite_probe");
    EXPECT_EQ(r.frames[2].why, "exit 0");
    // What the last program printed is the context it received, member by member.
    auto sent = nlohmann::json::parse(o.context_json);
    auto got = nlohmann::json::parse(r.out);
    // Two members change on the way: the probe counts option_word down, and the program frame sets
    // its own name.
    sent["option_word"] = "CHAIN0";
    sent["program_name"] = "PROBE";
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        // Compared apart, since an entry sent as {} comes back with its members filled in, such as
        // an empty school_code.
        if (it.key() == "school_table") continue;
        EXPECT_EQ(got[it.key()], it.value()) << it.key();
    }
    EXPECT_EQ(got["school_table"][1]["school_code"], "E");
    EXPECT_EQ(got["school_table"][1]["school_name"], "ELEM");
    EXPECT_EQ(got["school_table"][5]["school_spare"], "\u00ff");
    EXPECT_EQ(got["school_table"][0]["school_code"], "");
    EXPECT_EQ(got["printer_init"].get<std::string>().size(), 256u + 128u);  // 128 bytes need two UTF-8 bytes
    EXPECT_EQ(got["user_dir"], "");
    for (const auto& e : fs::directory_iterator(box.path()))
        EXPECT_EQ(e.path().filename().string().rfind("suite-context-", 0), std::string::npos) << e.path();
}

TEST(HandOver, AContextFileGivenByHandIsNotRemoved) {
    Sandbox box;
    box.write("given.json", with("ECHO"));
    RunOptions o;
    // Names the context file directly instead of through context_json, so the program gets a file
    // that it did not write for a hand-over.
    o.env["SUITE_CONTEXT"] = box.file("given.json");
    auto r = box.run(probe(), "{Esc}", o);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(box.exists("given.json"));
}

TEST(HandOver, AProgramThatCannotBeStartedIsFileNotFound) {
    Sandbox box;
    RunOptions o;
    // The program directory is the sandbox itself, which holds no NOSUCH, so the start must fail.
    o.context_json = with("HANDOVER", {{"title_suffix", "\"NOSUCH\""}, {"program_dir", "\"" + box.path() + "/\""}});
    o.today = "01-05-2027";
    auto r = box.run(probe(), "", o);
    EXPECT_EQ(r.status, 1);
    // The probe calls hand_over outside guarded, and the line is logged as 0.
    EXPECT_EQ(box.read("ERROR.LOG"), "01-05-2027 ERROR NUMBER 53 ON LINE 0 - PROBE - File was not found.\r\n");
    // The context written for the next program must be gone even though that program never started
    // to read it.
    for (const auto& e : fs::directory_iterator(box.path()))
        EXPECT_EQ(e.path().filename().string().rfind("suite-context-", 0), std::string::npos) << e.path();
}
