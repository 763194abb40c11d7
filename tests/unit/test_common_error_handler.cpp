/*
 * Checks how numbered runtime errors are described, logged, shown to the user and recovered from.
 * error_kind maps a code to its message and says whether the user can continue; handle_error shows
 * a recoverable one on row 25 and waits for a key. guarded runs a step under a place number and,
 * after such an error, either tries the step again or goes past it, depending on
 * continue_after_error. The program name and the error flag live in the shared context, so the
 * fixture resets that state before a test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/error_handler.h"
#include "common/program.h"
#include "tests/unit/console_fixture.h"

using namespace common;
using testing_support::row_text;
using testing_support::use_script;

class ErrorHandler : public ::testing::Test {
protected:
    void SetUp() override {
        ctx() = SharedContext{};
        testing_support::set_test_colors();
        ctx().program_name = "CHKBOOK";
        // A true value left over from another test would make guarded give up after the first
        // failure instead of trying again.
        continue_after_error() = false;
    }
};

TEST_F(ErrorHandler, EveryCodeHasItsMessageAndKind) {
    struct Case {
        int code;
        const char* message;
        bool recoverable;
    } cases[] = {
        {24, "Printer problem.", true},       {25, "Printer problem.", true},     {27, "Printer problem.", true},
        {68, "Printer problem.", true},       {64, "Bad file name.", true},       {76, "Bad file name.", true},
        {57, "Disk drive problem.", true},    {70, "Disk write protected.", true}, {71, "Disk drive is not ready.", true},
        {7, "Out of memory.", false},         {14, "Out of memory.", false},      {53, "File was not found.", false},
        {61, "Disk is full.", false},         {72, "Disk media error.", false},   {52, "File error.", false},
        {55, "File error.", false},           {58, "File error.", false},         {62, "File error.", false},
        {63, "File error.", false},           {75, "File error.", false},         {67, "Too many files.", false},
        {5, "Bad data error.", false},        {9, "Bad data error.", false},      {11, "Division by zero.", false},
        {50, "Field overflow.", false},       {4, "Out of data.", false},         {6, "Number too large.", false},
        {39, "", false},                      {0, "", false},                     {-3, "", false},
    };
    // Codes without an entry, here 39, 0 and -3, give an empty message and count as not
    // recoverable.
    for (auto c : cases) {
        EXPECT_EQ(error_kind(c.code).message, c.message) << c.code;
        EXPECT_EQ(error_kind(c.code).recoverable, c.recoverable) << c.code;
    }
}

TEST_F(ErrorHandler, LogLineForm) {
    // A number that is not negative has a blank where the minus sign would stand, hence "NUMBER
    // 53" but "NUMBER-1". A code without a message still keeps the last dash and blank.
    EXPECT_EQ(error_log_line(53, 120), "ERROR NUMBER 53 ON LINE 120 - CHKBOOK - File was not found.");
    EXPECT_EQ(error_log_line(39, 0), "ERROR NUMBER 39 ON LINE 0 - CHKBOOK - ");
    EXPECT_EQ(error_log_line(-1, -20), "ERROR NUMBER-1 ON LINE-20 - CHKBOOK - ");
    ctx().program_name = "FEDSTAT";
    EXPECT_EQ(error_log_line(1234, 7), "ERROR NUMBER 1234 ON LINE 7 - FEDSTAT - ");
}

TEST_F(ErrorHandler, RecoverableErrorWaitsForAKeyAndRestoresTheCursor) {
    auto& con = use_script("{Esc}");
    // The message and prompt are drawn on row 25, so a cursor still at 12,30 afterwards shows that
    // it was put back.
    locate(12, 30);
    handle_error(25, 400);
    EXPECT_EQ(ctx().error_flag, 1);
    EXPECT_EQ(con.screen().row(), 12);
    EXPECT_EQ(con.screen().col(), 30);
    EXPECT_EQ(row_text(25), "");  // cleared again before it returns
}

TEST_F(ErrorHandler, PrinterProblemStandsLeftOfCentreWithThePrompt) {
    char path[] = "/tmp/err-log-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the unique file name is needed; the console is given the path, not this descriptor.
    close(fd);
    use_script("x", path);
    handle_error(24, 1);
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    unlink(path);
    // One tone line, one frame header and 25 screen rows make 27 lines, so lines[26] is row 25.
    ASSERT_GE(lines.size(), 27u);
    EXPECT_EQ(lines[0], "=== tone 1200 Hz 3 ticks");
    // 16 characters and nine blanks: 25 characters, starting at column 26; the prompt
    // stands at columns 54 to 78.
    EXPECT_EQ(lines[1].rfind("=== TEST frame 1: key 1", 0), 0u);
    // The pieces fill the row: 25 blanks, 17 characters of message with its leading blank, 9
    // blanks, then a 25-character prompt with two blanks on either side, 80 in all.
    EXPECT_EQ(lines[26], std::string(25, ' ') + " Printer problem." + std::string(9, ' ') + "  " +
                             "Press a key when ready..." + "  ");
}

TEST_F(ErrorHandler, GuardedStepIsTriedAgainAfterARecoverableError) {
    // One key is used up by each of the two failures; the third try succeeds and needs none.
    use_script("ab");
    int tries = 0;
    int result = guarded(10, [&] {
        // Tries 1 and 2 raise the recoverable error 71, and try 3 reaches the return.
        if (++tries < 3) platform::raise(71);
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(tries, 3);
    // The place number given to guarded can still be read after the step has succeeded.
    EXPECT_EQ(current_place(), 10);
}

TEST_F(ErrorHandler, ContinueAfterErrorGoesOnPastTheFailingStep) {
    use_script("a");
    continue_after_error() = true;
    int tries = 0;
    int result = guarded(20, [&] {
        ++tries;
        platform::raise(64);
        return 1;
    });
    continue_after_error() = false;
    EXPECT_EQ(tries, 1);
    // The step never reached its return, so guarded hands back 0. A caller has to look at
    // error_flag to tell that from a real result.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ctx().error_flag, 1);
}
