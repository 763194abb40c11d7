/*
 * Collects typed check numbers, gives the matching lines in the check files a new status, and
 * prints the outcome. One CheckNumberList carries the data through: enter_check_numbers fills in
 * the numbers, search_check_files adds the found mark, date and amount, and print_check_listing
 * only reads them, so they are called in that order. The search builds one index of the numbers
 * and uses it for all the files. Lines are rewritten during the search, before anything is
 * printed, so a listing that is not completed leaves the changes in place.
 */
#include "checkbook/check_entry.h"

#include <cstddef>
#include <unordered_map>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/field_editor.h"
#include "common/picture.h"
#include "common/program.h"
#include "common/report_device.h"
#include "datafiles/checks.h"
#include "datafiles/record_file.h"

namespace checkbook {

namespace {

using common::ctx;
using datafiles::CheckLine;
using datafiles::OutstandingLine;
using datafiles::Real8Field;
using datafiles::Record;
using datafiles::RecordFile;
using datafiles::TextField;

// Printed from column 2, the Q falls on column 26, where the field opens. The blanks after it fill
// the field's eight columns, so printing the prompt again wipes the number typed before.
constexpr std::string_view check_number_prompt = "Check number (Q=Quit)   Q       ";
constexpr int check_number_row = 8, check_number_col = 26, check_number_width = 8;
constexpr std::string_view last_check_text = "Last check entered: ";
constexpr int last_check_row = 6;

constexpr std::string_view previous_years_text = "PREVIOUS YEARS";

constexpr std::string_view reason_first_line = "   The reason could have been that the check had already been ";
// Each number takes ten columns with its blank, so eight fill 80 columns.
constexpr int numbers_not_found_per_line = 8;

// The fields the search reads and changes; OUTSTAND.PAY holds them 22 bytes further on.
struct SearchFields {
    TextField status;
    Real8Field check_number;
    TextField date_written;
    Real8Field amount;
};
// With the two sets of fields one scan serves both record layouts.
constexpr SearchFields month_fields{CheckLine::check_status, CheckLine::check_number, CheckLine::date_written,
                                    CheckLine::amount};
constexpr SearchFields outstanding_fields{OutstandingLine::check_status, OutstandingLine::check_number,
                                          OutstandingLine::date_written, OutstandingLine::amount};

// Matches file lines against the typed numbers and gathers the results in the caller's list. One
// object serves all the files, so a check whose lines are spread over several months still adds up
// in one entry.
class Search {
public:
    // With 101, 102 and 101 typed, the index leads to the first two entries only. The third keeps
    // found at 0 and is listed among the numbers not found.
    Search(CheckNumberList& list, const StatusChange& change, const CheckJobPlaces& places)
        : list_(list), change_(change), places_(places) {
        // The first entry of a number is the one every line of it goes to; a number
        // typed again is never found.
        for (std::size_t i = 0; i < list_.size(); ++i) first_entry_.emplace(list_[i].number, i);
    }

    void scan(RecordFile& file, const SearchFields& f) {
        const int records = file.count();
        for (int n = 1; n <= records; ++n) {
            Record line = file.read(n);
            // The status is tested first: a line the job does not take stays as it is even if its
            // number was typed.
            if (!change_.takes(line.get(f.status))) continue;
            auto it = first_entry_.find(line.get(f.check_number));
            if (it == first_entry_.end()) continue;
            line.set(f.status, change_.new_status);
            // The line is written before its entry is updated, so the entry counts only lines
            // whose new status has been written.
            common::guarded(places_.write_line, [&] { file.write(n, line); });
            CheckEntry& entry = list_[it->second];
            entry.found = 1;
            entry.date_written = line.get(f.date_written);
            // A check can have several lines: 100.00 and 250.00 add up to 350.00, while the date
            // is simply that of the last one.
            entry.amount += line.get(f.amount);
        }
    }

private:
    // A reference, so that the results reach the caller; the list has to outlive the search.
    CheckNumberList& list_;
    StatusChange change_;
    CheckJobPlaces places_;
    // Maps a check number to its position in list_. Whole numbers of eight digits are exact in a
    // double, so equality is a sound key test.
    std::unordered_map<double, std::size_t> first_entry_;
};

}  // namespace

CheckNumberList enter_check_numbers(std::string_view title) {
    common::set_color(ctx().color_normal);
    common::clear_screen();
    common::new_line();
    common::print_line(title);
    common::new_line();
    CheckNumberList list;
    for (;;) {
        common::locate(check_number_row, 2);
        common::print(check_number_prompt);
        common::locate(check_number_row, check_number_col);
        // Set again on each pass, since edit_field is given variables rather than constants.
        int width = check_number_width, decimals = 0;
        common::edit_field(width, decimals, "N", "Y");
        const std::string text = ctx().input_text;
        const double value = common::decimal_value(text);
        // "Q", a blank field or letters give 0 too; only a typed "0" enters check 0.
        if (value == 0 && (text.empty() || text[0] != '0')) break;
        // Repeated numbers are added as well; sorting them out is left to the search.
        list.push_back(CheckEntry{value, 0, std::string(), 0});
        common::locate(last_check_row, 2);
        common::print(std::string(last_check_text) + common::format_picture("########", value));
        if (static_cast<int>(list.size()) == max_check_numbers) break;
    }
    return list;
}

void search_check_files(const Checkbook& book, CheckNumberList& list, const StatusChange& change,
                        const CheckJobPlaces& places) {
    common::set_color(ctx().color_normal);
    common::clear_screen();
    common::new_line();
    common::print_line(searching_text);
    common::new_line();
    Search search(list, change, places);
    // Index 0 stands for OUTSTAND.PAY, and 1 to 12 are the fiscal months, matching fiscal_months
    // with its unused entry 0.
    for (int index = 0; index <= 12; ++index) {
        RecordFile file;
        if (index == 0) {
            common::guarded(places.open_file, [&] {
                file.open(std::string(OutstandingLine::file_name), OutstandingLine::length);
            });
            // An empty OUTSTAND.PAY gets no heading, whereas each month's name is shown even when
            // its file has no lines.
            if (file.count() == 0) continue;
            common::print_line(previous_years_text);
            common::new_line();
            search.scan(file, outstanding_fields);
        } else {
            if (index == 1) common::print_line(current_year_text);
            common::print_line(" " + book.fiscal_months[static_cast<std::size_t>(index)] + " ");
            common::guarded(places.open_file, [&] {
                file.open(datafiles::month_check_file_name(index), CheckLine::length);
            });
            if (file.count() > 0) search.scan(file, month_fields);
        }
    }
}

// Goes through the list twice: first for the checks found and their total, then, if needed, for
// the numbers not found. An empty list still prints the heading and a zero total.
void print_check_listing(const Checkbook& book, const CheckNumberList& list, const CheckListingForm& form,
                         const CheckJobPlaces& places) {
    const auto& c = ctx();
    // The device's own steps are reported under the listing's place.
    common::current_place() = places.report;
    common::ReportDevice dev;
    dev.open(c.printer_device);
    dev.send_setup();
    common::set_color(c.color_normal);
    common::clear_screen();
    common::locate(12, 25);
    common::print(common::now_printing_text);

    dev.line_end();
    dev.line_end();
    dev.write(form.title);
    dev.write_at(72, c.today);
    dev.line_end();
    dev.write_line("   " + book.district_name());
    dev.line_end();

    // One counter serves both lists: entries on the current line.
    int column = 0;
    double total = 0;
    bool some_not_found = false;
    for (const CheckEntry& e : list) {
        // Only noted here, because these numbers are listed after the total.
        if (e.found != 1) {
            some_not_found = true;
            continue;
        }
        dev.write(common::format_picture("#######  ", e.number) + "  " + e.date_written +
                  common::format_picture("  $$##,###.##       ", e.amount));
        total += e.amount;
        if (++column == form.entries_per_line) {
            dev.line_end();
            column = 0;
        }
    }
    // Closes a partly filled line and sets the counter back for the second list. With two entries
    // to a line and five checks found, the fifth leaves the counter at 1.
    if (column != 0) {
        dev.line_end();
        column = 0;
    }
    dev.line_end();
    dev.write_line(std::string(form.total_label) + common::format_picture("$$##,###.##", total));
    dev.line_end();

    if (some_not_found) {
        dev.write_line(std::string(79, '-'));
        dev.line_end();
        dev.write_line(form.not_found_heading);
        dev.line_end();
        dev.write_line(reason_first_line);
        for (std::string_view line : form.reason_lines) dev.write_line(line);
        dev.line_end();
        for (const CheckEntry& e : list) {
            if (e.found == 1) continue;
            dev.write(common::format_picture("######### ", e.number));
            if (++column == numbers_not_found_per_line) {
                dev.line_end();
                column = 0;
            }
        }
    }
    // A partial last line of numbers is left open: the form feed follows it directly.
    dev.form_feed();
    dev.close();
}

}  // namespace checkbook
