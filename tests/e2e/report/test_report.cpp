// The disk-file prompt and reports to a disk file and to printers, run headless the way
// an operator meets them: the screens frame by frame, the files byte by byte.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/harness.h"

namespace {

const std::string probe = e2e::test_program("report_probe");

// The context of a signed-on user; colours as the harness sets them (normal 7,
// highlight 15, input 112, warning 79).
std::string context(const std::string& last_disk_file, const std::string& printer_device = "DISK FILE") {
    return e2e::context_json({{"last_disk_file", "\"" + last_disk_file + "\""},
                              {"printer_device", "\"" + printer_device + "\""},
                              {"printer_init", "\"\\u001b@\""},
                              {"printer_compress", "\"N\""},
                              {"printer_compress_on", "\"\\u000f\""},
                              {"printer_compress_off", "\"\\u0012\""}});
}

e2e::RunResult run_prompt(const e2e::Sandbox& box, const std::string& keys, const std::string& last) {
    e2e::RunOptions o;
    o.context_json = context(last);
    o.env = {{"REPORT_PROBE", "prompt"}};
    o.attrs = true;
    return box.run(probe, keys, o);
}

// Row 20 while the name is edited: the prompt from column 4, "[" over its last blank,
// the 45-character field from column 32, "]" at column 77.
std::string prompt_row(const std::string& name) {
    std::string field = name + std::string(45 - name.size(), ' ');
    return "    Enter the disk file name: [" + field + "]";
}

int frames_showing(const e2e::RunResult& r, const std::string& text) {
    int n = 0;
    for (const auto& f : r.frames)
        for (int row = 1; row <= 25; ++row)
            if (f.row_text(row).find(text) != std::string::npos) {
                ++n;
                break;
            }
    return n;
}

TEST(DiskFilePrompt, EnterAcceptsThePreviousName) {
    e2e::Sandbox box;
    auto r = run_prompt(box, "{Enter}", "OLD.TXT");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto& asking = r.frames.at(0);
    EXPECT_EQ(asking.row_text(20), prompt_row("OLD.TXT"));
    EXPECT_EQ(asking.row, 20);
    EXPECT_EQ(asking.col, 32);
    EXPECT_EQ(asking.attr_at(20, 5), 7);    // the prompt in color_normal
    EXPECT_EQ(asking.attr_at(20, 32), 112); // the field in color_input
    EXPECT_EQ(r.out, "accepted=[OLD.TXT] last=[OLD.TXT] size=0 cursor=3,7\n");
    EXPECT_TRUE(box.exists("OLD.TXT"));
    // Rows 20 to 22 are cleared when the name is accepted.
    const auto& end = r.last();
    for (int row = 20; row <= 22; ++row) EXPECT_EQ(end.row_text(row), "") << row;
}

TEST(DiskFilePrompt, TypedNameInCapitals) {
    e2e::Sandbox box;
    auto r = run_prompt(box, "{Ctrl-D}new.txt{Enter}", "OLD.TXT");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "accepted=[NEW.TXT] last=[NEW.TXT] size=0 cursor=3,7\n");
    EXPECT_TRUE(box.exists("NEW.TXT"));
    EXPECT_FALSE(box.exists("OLD.TXT"));
}

TEST(DiskFilePrompt, EmptyFileTakenWithoutTheDialogue) {
    e2e::Sandbox box;
    box.write("EMPTY.TXT", "");
    auto r = run_prompt(box, "{Enter}", "EMPTY.TXT");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(frames_showing(r, "CAUTION"), 0);
    EXPECT_EQ(r.out, "accepted=[EMPTY.TXT] last=[EMPTY.TXT] size=0 cursor=3,7\n");
}

TEST(DiskFilePrompt, CautionDialogueAndAppend) {
    e2e::Sandbox box;
    box.write("HAS.TXT", "old report\r\n");
    // Keys other than A, R and N are ignored.
    auto r = run_prompt(box, "{Enter}xq{Esc}A", "HAS.TXT");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto& caution = r.frames.at(1);
    EXPECT_EQ(caution.row_text(21),
              "    CAUTION!  That file already exists.  Select from one of the following:");
    EXPECT_EQ(caution.row_text(22), "    A=Append to the end, R=Replace, or N=New name (Press A, R or N) ?");
    EXPECT_EQ(caution.attr_at(21, 4), 79);  // " CAUTION! " in color_warning
    EXPECT_EQ(caution.attr_at(21, 13), 79);
    EXPECT_EQ(caution.attr_at(21, 15), 7);
    // The accepted name stands in the highlight colour during the dialogue.
    EXPECT_EQ(caution.text_at(20, 32, 7), "HAS.TXT");
    EXPECT_EQ(caution.attr_at(20, 32), 15);
    EXPECT_EQ(r.frames.at(4).row_text(21), caution.row_text(21));
    EXPECT_EQ(r.out, "accepted=[HAS.TXT] last=[HAS.TXT] size=12 cursor=3,7\n");
    EXPECT_EQ(box.read("HAS.TXT"), "old report\r\n");
}

TEST(DiskFilePrompt, ReplaceEmptiesTheFileAtOnce) {
    e2e::Sandbox box;
    box.write("HAS.TXT", "old report\r\n");
    auto r = run_prompt(box, "{Enter}r", "HAS.TXT");
    ASSERT_EQ(r.status, 0) << r.err;
    // Emptied when the prompt returns, before anything is written to it.
    EXPECT_EQ(r.out, "accepted=[HAS.TXT] last=[HAS.TXT] size=0 cursor=3,7\n");
}

TEST(DiskFilePrompt, NewNameAsksAgainShowingTheOldName) {
    e2e::Sandbox box;
    box.write("HAS.TXT", "old report\r\n");
    auto r = run_prompt(box, "{Ctrl-D}HAS.TXT{Enter}N{Enter}", "PREV.TXT");
    ASSERT_EQ(r.status, 0) << r.err;
    // Frames: 1 the field, 2-9 typing, 10 the dialogue before N, 11 asked again.
    const auto& again = r.frames.at(10);
    EXPECT_EQ(again.row_text(20), prompt_row("PREV.TXT"));
    EXPECT_EQ(again.row_text(21), "");
    EXPECT_EQ(again.row_text(22), "");
    EXPECT_EQ(r.out, "accepted=[PREV.TXT] last=[PREV.TXT] size=0 cursor=3,7\n");
    EXPECT_EQ(box.read("HAS.TXT"), "old report\r\n");
}

TEST(DiskFilePrompt, BadNamesAreReportedAndAskedAgain) {
    struct Case {
        const char* name;
        const char* keys;
        const char* message;
    } cases[] = {
        {"blank name", "{Enter}", "Bad file name."},
        {"name after a blank", "{Ctrl-D} A.TXT{Enter}", "Bad file name."},
        {"missing directory", "{Ctrl-D}NODIR/X.TXT{Enter}", "Bad file name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Sandbox box;
        auto r = run_prompt(box, std::string(c.keys) + "k{Ctrl-D}GOOD.TXT{Enter}", "");
        ASSERT_EQ(r.status, 0) << r.err;
        // The error handler's message and "Press a key when ready..." on row 25.
        const e2e::Frame* shown = nullptr;
        for (const auto& f : r.frames)
            if (f.row_text(25).find("Press a key when ready...") != std::string::npos) shown = &f;
        ASSERT_NE(shown, nullptr);
        std::string message = std::string(c.message) + std::string(9, ' ');
        int start = 39 - static_cast<int>(message.size()) / 2;
        EXPECT_EQ(shown->text_at(25, start, static_cast<int>(message.size()) + 2), " " + message + " ");
        EXPECT_EQ(shown->text_at(25, 54, 25), "Press a key when ready...");
        // After the key the name is asked again, with the old default.
        int at = shown->number;  // frames are numbered from 1
        const auto& again = r.frames.at(static_cast<std::size_t>(at));
        EXPECT_EQ(again.row_text(20), prompt_row(""));
        EXPECT_EQ(again.row_text(25), "");
        EXPECT_EQ(r.out, "accepted=[GOOD.TXT] last=[GOOD.TXT] size=0 cursor=3,7\n");
    }
}

TEST(DiskFilePrompt, FileThatMayNotBeWrittenIsAskedAgain) {
    // The first open of the run is refused as a write-protected disk would refuse it.
    // A file that can be read is not enough: the report must be written to it.
    e2e::Sandbox box;
    box.write("RO.TXT", "x");
    e2e::RunOptions o;
    o.context_json = context("RO.TXT");
    o.env = {{"REPORT_PROBE", "prompt"}, {"SUITE_FAULTS", "open:1:EACCES"}};
    auto r = box.run(probe, "{Enter}k{Enter}A", o);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(frames_showing(r, "Disk write protected."), 1);
    EXPECT_EQ(r.frames.at(2).row_text(20), prompt_row("RO.TXT"));
    EXPECT_EQ(r.out, "accepted=[RO.TXT] last=[RO.TXT] size=1 cursor=3,7\n");
}

// A report as the probe writes it to a printer or disk file, page by page.
std::string printed_report(int details, bool stopped_after_first = false) {
    auto heading = [](int page) {
        return std::string(page > 1 ? "\f" : "") + "\r\n\r\nPROBE REPORT                 PAGE  " + std::to_string(page) +
               "\r\n";
    };
    std::string out = "\x1b@" + heading(1);
    for (int i = 1; i <= details; ++i) {
        if (i == 56) out += heading(2);
        out += "D" + std::to_string(i) + "\r\n";
        if (stopped_after_first) return out + "\r\n\r\n*****  INCOMPLETE REPORT  *****\f";
    }
    return out + "TOTAL\r\n\f";
}

e2e::RunResult run_report(const e2e::Sandbox& box, const std::string& keys, const std::string& device, int lines,
                          std::map<std::string, std::string> env = {}) {
    e2e::RunOptions o;
    o.context_json = context("OLD.TXT", device);
    env["REPORT_PROBE"] = "report";
    env["REPORT_LINES"] = std::to_string(lines);
    o.env = env;
    return box.run(probe, keys, o);
}

TEST(DiskFileReport, PagesAndFormFeeds) {
    e2e::Sandbox box;
    auto r = run_report(box, "P{Ctrl-D}REP.TXT{Enter}", "DISK FILE", 60);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "device=[REP.TXT]\n");
    std::string expected = printed_report(60);
    EXPECT_EQ(e2e::split_lines(box.read("REP.TXT")), e2e::split_lines(expected));
    EXPECT_EQ(box.read("REP.TXT"), expected);
    // The console showed "Now printing.  Please wait..." and the pause prompt.
    const auto& end = r.last();
    EXPECT_EQ(end.text_at(12, 25, 29), "Now printing.  Please wait...");
}

TEST(DiskFileReport, EscOnPageOneStillEndsWithAFormFeed) {
    e2e::Sandbox box;
    auto r = run_report(box, "P{Ctrl-D}REP.TXT{Enter}{Poll 1}{Esc}", "DISK FILE", 60);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(box.read("REP.TXT"), printed_report(60, true));
}

TEST(DiskFileReport, ReplacedFileInterruptedReport) {
    e2e::Sandbox box;
    box.write("REP.TXT", "an old report\r\n\f");
    auto r = run_report(box, "P{Ctrl-D}REP.TXT{Enter}R{Poll 1}{Esc}", "DISK FILE", 60);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(box.read("REP.TXT"), printed_report(60, true));
}

TEST(DiskFileReport, AppendedBehindTheOldContent) {
    e2e::Sandbox box;
    box.write("REP.TXT", "an old report\r\n\f");
    auto r = run_report(box, "P{Ctrl-D}REP.TXT{Enter}A", "DISK FILE", 2);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(box.read("REP.TXT"), "an old report\r\n\f" + printed_report(2));
}

TEST(DiskFileReport, WideReportInCompressedPrint) {
    e2e::Sandbox box;
    auto r = run_report(box, "P{Ctrl-D}REP.TXT{Enter}", "DISK FILE", 1, {{"REPORT_WIDE", "1"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(box.read("REP.TXT"), "\x1b@\x0f\r\n\r\nPROBE REPORT                 PAGE  1\r\nD1\r\nTOTAL\r\n\x12\f");
}

TEST(DiskFileReport, DiskTroubleIsShownAndTheWriteTriedAgain) {
    e2e::Sandbox box;
    auto r = run_report(box, "P{Ctrl-D}REP.TXT{Enter}k", "DISK FILE", 3, {{"SUITE_FAULTS", "write:4:EIO"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(frames_showing(r, "Disk drive problem."), 1);
    EXPECT_EQ(box.read("REP.TXT"), printed_report(3));
}

TEST(ScreenReport, ScrollsAndWaitsForReturn) {
    e2e::Sandbox box;
    auto r = run_report(box, "S{Enter}", "DISK FILE", 3);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "device=[SCRN:]\n");
    const auto& waiting = r.frames.at(1);
    EXPECT_EQ(waiting.row_text(1), "PROBE REPORT");
    EXPECT_EQ(waiting.row_text(2), "D1");
    EXPECT_EQ(waiting.row_text(4), "D3");
    EXPECT_EQ(waiting.row_text(5), "TOTAL");
    EXPECT_EQ(waiting.row_text(6), "");  // the empty line
    EXPECT_EQ(waiting.row_text(7), "  Press the RETURN key to continue...");
    EXPECT_EQ(waiting.row, 7);
    EXPECT_EQ(waiting.col, 38);
    EXPECT_FALSE(box.exists("OLD.TXT"));
}

class PrinterReport : public ::testing::Test {
protected:
    // A stand-in lp first on PATH that records its arguments and its input.
    std::map<std::string, std::string> with_lp() {
        box.mkdir("bin");
        box.write("bin/lp", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$LP_ARGS\"\ncat > \"$LP_INPUT\"\n");
        ::chmod(box.file("bin/lp").c_str(), 0755);
        const char* path = std::getenv("PATH");
        return {{"PATH", box.file("bin") + ":" + (path ? path : "")},
                {"LP_ARGS", box.file("lp-args")},
                {"LP_INPUT", box.file("lp-input")}};
    }
    e2e::Sandbox box;
};

TEST_F(PrinterReport, SystemSpooler) {
    auto r = run_report(box, "P", "LPT1", 60, with_lp());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "device=[LPT1]\n");
    EXPECT_EQ(box.read("lp-args"), "-o\nraw\n");
    EXPECT_EQ(box.read("lp-input"), printed_report(60));
}

TEST_F(PrinterReport, WriteFailureIsShownAndTheWriteTriedAgain) {
    // The fourth write (the heading's first line end) fails once: "Printer problem.",
    // a key, and the report goes on with nothing lost or sent twice.
    auto env = with_lp();
    env["SUITE_FAULTS"] = "write:4:EIO";
    auto r = run_report(box, "Pk", "LPT1", 3, env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(frames_showing(r, "Printer problem."), 1);
    EXPECT_EQ(box.read("lp-input"), printed_report(3));
}

TEST_F(PrinterReport, DevicePath) {
    box.write("lp0", "the last job");
    auto r = run_report(box, "P", box.file("lp0"), 2);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(box.read("lp0"), printed_report(2));
}

TEST_F(PrinterReport, PrinterOpenedOnTheSecondTry) {
    // The printer is off at the first try; after the key the open is tried again.
    box.write("lp0", "");
    auto r = run_report(box, "Pk", box.file("lp0"), 2, {{"SUITE_FAULTS", "open:1:ENXIO"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(frames_showing(r, "Printer problem."), 1);
    EXPECT_EQ(box.read("lp0"), printed_report(2));
}

TEST_F(PrinterReport, PrinterThatCannotBeOpenedIsTriedAgainAfterAKey) {
    auto r = run_report(box, "Pk", "|no-such-printer-command", 2);
    // The message, a key, the open tried again and failing again, and the key script
    // ends while the message waits for the next key.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(frames_showing(r, "Printer problem."), 2);
    const e2e::Frame* shown = r.find("key 2");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text_at(25, 26, 27), " Printer problem.          ");
    EXPECT_EQ(shown->text_at(25, 54, 25), "Press a key when ready...");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(box.exists("ERROR.LOG"));
}

}  // namespace
