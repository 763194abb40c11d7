// The pieces that returned-check entry and voided-check entry share: the screen on
// which the operator types check numbers, the search over OUTSTAND.PAY and the twelve
// month check files that changes the status of the lines of those checks in place,
// and the listing of the checks changed and of the numbers that were not.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "checkbook/jobs.h"

namespace checkbook {

// One typed check number and what the search found for it.
struct CheckEntry {
    double number = 0;         // as typed
    int found = 0;             // 1 once a line of the check was changed
    std::string date_written;  // of the last line changed
    double amount = 0;         // the sum of the lines changed
};
using CheckNumberList = std::vector<CheckEntry>;

// The list holds this many numbers; typing the last one ends the entry by itself.
constexpr int max_check_numbers = 999;

// The entry screen under `title`: numbers are typed at row 8 until a value 0 that was
// not typed as a number ("Q", blanks, letters) or until the list is full.
CheckNumberList enter_check_numbers(std::string_view title);

// Which lines a job changes and to what.
struct StatusChange {
    bool (*takes)(std::string_view status);
    std::string_view new_status;
};

// The place numbers of a job's steps in the shared pieces.
struct CheckJobPlaces {
    int open_file;    // opening a check file for the search
    int write_line;   // writing a changed line back
    int report;       // the listing's device and lines
};

// Clears the screen and goes through OUTSTAND.PAY, then fiscal months 1 to 12: every
// line the change takes whose check number is in the list gets the new status at once,
// written back to its own record; the first list entry with that number collects the
// line (found mark, date written, amount).
void search_check_files(const Checkbook& book, CheckNumberList& list, const StatusChange& change,
                        const CheckJobPlaces& places);

// The texts and layout by which the two listings differ.
struct CheckListingForm {
    std::string_view title;          // the first heading line, before the date
    int entries_per_line;            // checks found written to one line
    std::string_view total_label;    // before the total
    std::string_view not_found_heading;
    std::vector<std::string_view> reason_lines;  // after the shared first line of the reason
};

// The listing on `printer_device` (the disk-file prompt when that is "DISK FILE"):
// heading, the checks found in the order typed, the total, the numbers not found eight
// to a line, and the closing form feed. It has no pause: it always runs to its end.
void print_check_listing(const Checkbook& book, const CheckNumberList& list, const CheckListingForm& form,
                         const CheckJobPlaces& places);

}  // namespace checkbook
