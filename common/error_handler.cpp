/*
 * Sorts a numbered failure into one of two ways out. handle_error looks the code up and, if it is
 * recoverable, shows the message, waits for a key and returns with ctx().error_flag at 1;
 * otherwise it goes to fail_unrecoverable, which does not return. The line built by error_log_line
 * is used both for the log and for the screen.
 */
#include "common/error_handler.h"

#include <cstdio>
#include <cstdlib>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/program.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"

namespace common {

namespace {

struct ErrorEntry {
    int code;
    std::string_view message;
    bool recoverable;
};

// The order does not matter, as no code appears twice. Codes that share a message can still be
// told apart in the log by their number.
constexpr ErrorEntry error_table[] = {
    {24, "Printer problem.", true},        {25, "Printer problem.", true},
    {27, "Printer problem.", true},        {68, "Printer problem.", true},
    {64, "Bad file name.", true},          {76, "Bad file name.", true},
    {57, "Disk drive problem.", true},     {70, "Disk write protected.", true},
    {71, "Disk drive is not ready.", true}, {7, "Out of memory.", false},
    {14, "Out of memory.", false},         {53, "File was not found.", false},
    {61, "Disk is full.", false},          {72, "Disk media error.", false},
    {52, "File error.", false},            {55, "File error.", false},
    {58, "File error.", false},            {62, "File error.", false},
    {63, "File error.", false},            {75, "File error.", false},
    {67, "Too many files.", false},        {5, "Bad data error.", false},
    {9, "Bad data error.", false},         {11, "Division by zero.", false},
    {50, "Field overflow.", false},        {4, "Out of data.", false},
    {6, "Number too large.", false},
};

constexpr std::string_view error_log_name = "ERROR.LOG";

}  // namespace

ErrorKind error_kind(int code) {
    for (const auto& e : error_table)
        if (e.code == code) return {e.message, e.recoverable};
    // A code outside the table counts as unrecoverable, so handle_error ends the program on it.
    return {"", false};
}

// The sign position doubles as the separator after "NUMBER" and "LINE": 53 gives " 53", -1 gives
// "-1".
std::string signed_number(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

std::string error_log_line(int code, int place) {
    return "ERROR NUMBER" + signed_number(code) + " ON LINE" + signed_number(place) + " - " + ctx().program_name +
           " - " + std::string(error_kind(code).message);
}

void handle_error(int code, int place) {
    int r = cursor_row(), c = cursor_col();
    ctx().error_flag = 0;
    ErrorKind kind = error_kind(code);
    if (!kind.recoverable) fail_unrecoverable(code, place);
    // The blanks push the centred text left of the prompt at column 54: "Disk drive is not ready."
    // has 24 characters, 33 with them, so it starts in column 23 and ends in 46.
    std::string message = std::string(kind.message) + std::string(9, ' ');
    ctx().error_flag = 1;
    show_message(message);
    set_color(ctx().color_highlight);
    locate(25, 54);
    print("Press a key when ready...");
    wait_key();
    clear_message_line();
    // Needed although clear_message_line restores the cursor: it restores the place where the key
    // prompt left it, not the caller's.
    locate(r, c);
}

void fail_unrecoverable(int code, int place) {
    platform::close_all_files();
    std::string line = error_log_line(code, place);
    // A log that cannot be written must not keep the user from seeing the error screen.
    try {
        platform::File log(std::string(error_log_name), platform::OpenMode::append);
        log.append(platform::system_date() + " " + line + "\r\n");
    } catch (const std::exception& e) {
        // Nowhere left to report it but the terminal the suite was started from.
        std::fprintf(stderr, "%s: cannot append to ERROR.LOG (%s): %s\n", ctx().program_name.c_str(), e.what(),
                     line.c_str());
    }
    platform::close_all_files();
    set_color(ctx().color_normal);
    clear_screen();
    locate(10, 50);
    set_color(ctx().color_warning);
    print_line(" AN UNRECOVERABLE ERROR HAS OCCURED ");
    set_color(ctx().color_normal);
    locate(12, 10);
    print_line("PLEASE WRITE DOWN THE FOLLOWING MESSAGE ON AN ERROR REPORTING FORM.");
    print_line("");
    print_line(line);
    print_line("");
    end_program(1);
}

}  // namespace common
