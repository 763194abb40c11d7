// The outstanding check listing ("PRINT-OUT"): every check line still outstanding,
// either for the fiscal year through a chosen month together with the lines carried
// over from earlier years, or for one single month, in check number order with a total
// per check and a grand total.
#include <string>
#include <vector>

#include "checkbook/jobs.h"
#include "checkbook/places.h"
#include "common/console_routines.h"
#include "common/context.h"
#include "common/picture.h"
#include "common/program.h"
#include "common/report_device.h"
#include "datafiles/checks.h"
#include "platform/files.h"

namespace checkbook {

namespace {

using common::ctx;
using datafiles::CheckLine;
using datafiles::OutstandingLine;
using datafiles::OutstandingListEntry;
using datafiles::Record;
using datafiles::RecordFile;

// The listing holds this many lines at most; the operator is told when it is reached.
constexpr int max_found_lines = 3000;

// Shared by the search, which deletes and reopens the file, and by the end of the listing, which
// deletes it again; both must use the same name.
const std::string work_file_name(OutstandingListEntry::file_name);

struct Selection {
    std::string mode;  // "A": the year through the month, with earlier years; "M": the month only
    // From 1 to 12 once the question is answered; it indexes the fiscal month names and picks the
    // month check file.
    int month = 0;     // fiscal month
};

// A line answer without its surrounding blanks, in capitals.
std::string trimmed_capitals(const std::string& text) {
    std::size_t a = text.find_first_not_of(' ');
    // A blank or empty answer ends here; going on with npos as the start would make substr throw.
    if (a == std::string::npos) return {};
    // For "  s " the first and last non-blank are both at position 2, so one character is taken
    // and the result is "S".
    return capitals(text.substr(a, text.find_last_not_of(' ') - a + 1));
}

// Asks until a month from 1 to 12 is given. Each round starts with a fresh Selection, so after a
// wrong month the mode is back to "A" and 'S' has to be entered again.
Selection ask_month(const Checkbook& book) {
    common::current_place() = place::outstanding_month;
    for (;;) {
        common::set_color(ctx().color_normal);
        common::clear_screen();
        common::new_line();
        common::print_line(" OUTSTANDING CHECK LISTING");
        common::new_line();
        for (int m = 1; m <= 12; ++m)
            common::print_line(common::format_picture("  ##", m) + ".  " + book.fiscal_months[static_cast<std::size_t>(m)]);
        // The hint on row 19 goes out before the question on row 17, so that the cursor is left
        // behind the question when the answer is read.
        common::locate(19, 1);
        common::print("(or enter 'S' to select a Single month.)");
        common::locate(17, 1);
        common::print(" THROUGH WHICH MONTH (1-12)  ? ");
        std::string answer = common::read_input_line();
        Selection s{"A", 0};
        common::locate(21, 1);
        if (trimmed_capitals(answer) == "S") {
            common::new_line();
            common::new_line();
            common::print(" Outstanding checks for the month of (1-12)  ? ");
            answer = common::read_input_line();
            s.mode = "M";
        }
        // In "S" mode this is the second answer, otherwise the first. The range is tested before
        // rounding, so 12.4 is refused instead of becoming 12, and whatever passes rounds to a
        // month from 1 to 12.
        double value = common::decimal_value(answer);
        if (value < 1 || value > 12) {
            common::set_color(ctx().color_warning);
            common::beep();
            common::print(" Invalid month.  Press the enter key to try again.");
            common::wait_key();
            common::set_color(ctx().color_normal);
            continue;
        }
        s.month = common::round_half_even(value);
        return s;
    }
}

// The lines found: the details wait in the work file, only the sort order is held in
// memory (key = check number, index = record number in the work file; both from 1).
// The search keeps the details it finds and writes them to the work file in one piece
// when it ends (thousands of writes of one line each cost more than the whole search).
struct FoundLines {
    RecordFile work;
    std::vector<Record> found_details;  // not yet in the work file
    // Slot 0 is a filler in both vectors, so that positions count from 1 like the record numbers;
    // count() leaves it out.
    std::vector<double> key{0.0};
    std::vector<int> index{0};
    int count() const { return static_cast<int>(key.size()) - 1; }
};

class Listing {
public:
    Listing(Checkbook& book, Selection sel) : book_(book), sel_(sel) {}

    // The device is opened before the search, so there is a report to end even when the search is
    // broken off. The abort flag is tested after the search and after the sort. A full list does
    // not set it, so the lines found so far are still sorted and printed.
    void run() {
        print_month_choice_end();
        search();
        if (book_.abort_flag == abort_no) sort();
        if (book_.abort_flag == abort_no) print();
        finish();
    }

private:
    void print_month_choice_end() {
        common::new_line();
        common::new_line();
        common::new_line();
        common::current_place() = place::outstanding_device;
        std::string device = common::choose_screen_or_printer();
        dev_.open(device);
        if (!dev_.is_screen()) dev_.send_setup();
    }

    // --- search ---
    void search() {
        common::set_color(ctx().color_normal);
        common::clear_screen();
        int r = common::cursor_row(), c = common::cursor_col();
        common::show_pause_prompt(r, c);
        common::locate(2, 2);
        common::print_line(searching_text);
        common::new_line();
        common::new_line();
        // The old file is removed before opening, so that the listing starts on an empty work file
        // and not on records of an earlier run.
        common::guarded(place::outstanding_work_file, [&] {
            platform::delete_file(work_file_name);
            found_.work.open(work_file_name, OutstandingListEntry::length);
        });
        if (sel_.mode == "A") {
            // Index 0 stands for the earlier years and 1 upwards for the fiscal months: through
            // month 3, four files are scanned. Check lines are thus found oldest file first, an
            // order the sort keeps within one check number.
            for (int index = 0; index <= sel_.month; ++index) {
                if (index == 0) {
                    common::print_line("PREVIOUS YEAR");
                    common::new_line();
                    scan(std::string(OutstandingLine::file_name), OutstandingLine::length, true);
                } else {
                    if (index == 1) common::print_line(current_year_text);
                    common::print_line(book_.fiscal_months[static_cast<std::size_t>(index)]);
                    scan(datafiles::month_check_file_name(index), CheckLine::length, false);
                }
                // Leaving the loop on a full list matters: scan tests for exactly the maximum, so
                // another scan would start past it and no longer stop.
                if (book_.abort_flag == abort_yes || full_) break;
            }
        } else {
            scan(datafiles::month_check_file_name(sel_.month), CheckLine::length, false);
        }
        // Element 0 of the details becomes record 1, element 1 record 2, and so on, which is what
        // the index vector expects. This has to be done before printing, which reads the details
        // back from the file.
        common::guarded(place::outstanding_work_file, [&] { found_.work.write_run(1, found_.found_details); });
        found_.found_details.clear();
    }

    // Appends the outstanding lines of one file to those already found. The flag chooses between
    // the two record layouts, so it must agree with the file name and length passed in.
    void scan(const std::string& name, int length, bool carried_over) {
        RecordFile file;
        common::guarded(place::outstanding_search, [&] { file.open(name, length); });
        const int records = file.count();
        // Views of the lines in memory, no copies: a year of month files is some 400,000 lines.
        for (int e = 1; e <= records; ++e) {
            const datafiles::RecordView line = file.view(e);
            double check_number;
            // The status is tested on the view first, so that a record is built only for lines
            // that will be listed.
            if (carried_over) {
                if (line.get_view(OutstandingLine::check_status) != datafiles::check_status::outstanding) continue;
            } else {
                if (line.get_view(CheckLine::check_status) != datafiles::check_status::outstanding) continue;
            }
            Record entry(OutstandingListEntry::length);
            if (carried_over) {
                entry.set(OutstandingListEntry::date_written, line.get(OutstandingLine::date_written));
                entry.set(OutstandingListEntry::payee_name, line.get(OutstandingLine::payee_name));
                entry.set(OutstandingListEntry::date_of_expense, line.get(OutstandingLine::date_of_expense));
                entry.set(OutstandingListEntry::amount, line.get(OutstandingLine::amount));
                // The check number is not put into the entry; it goes into the key vector, and
                // printing takes it from there.
                check_number = line.get(OutstandingLine::check_number);
            } else {
                entry.set(OutstandingListEntry::date_written, line.get(CheckLine::date_written));
                // A carried-over line supplies its payee name itself; for a month line the name is
                // obtained through the book.
                entry.set(OutstandingListEntry::payee_name, book_.payee_name(line));
                entry.set(OutstandingListEntry::date_of_expense, line.get(CheckLine::date_of_expense));
                entry.set(OutstandingListEntry::amount, line.get(CheckLine::amount));
                check_number = line.get(CheckLine::check_number);
            }
            // Taken before the vectors grow: with nothing found yet count() is 0 and the first
            // line gets record number 1. Detail, key and index are then added together, ahead of
            // the Esc test, so they stay in step when the search stops.
            const int n = found_.count() + 1;
            found_.found_details.push_back(std::move(entry));
            found_.key.push_back(check_number);
            found_.index.push_back(n);
            if (common::check_pause_escaped()) {
                book_.abort_flag = std::string(abort_yes);
                return;
            }
            if (n == max_found_lines) {
                full_ = true;
                tell_list_is_full();
                return;
            }
        }
    }

    void tell_list_is_full() {
        common::clear_screen();
        common::new_line();
        common::new_line();
        common::set_color(ctx().color_warning);
        common::print(" ERROR!!! ");
        common::set_color(ctx().color_normal);
        common::print_line(" You have reached the maximum allowable outstanding checks ");
        common::print_line(" for this report.  The list that will be printed may not be ");
        common::print_line(" complete. ");
        common::new_line();
        common::print(" Press the RETURN key to continue... ");
        common::read_input_line();
    }

    // --- sort: exchange passes with early stop; equal check numbers are never
    // exchanged, so the lines of one check keep the order in which they were found ---
    void sort() {
        common::current_place() = place::outstanding_sort;
        common::set_color(ctx().color_normal);
        common::clear_screen();
        common::locate(12, 33);
        common::print("NOW SORTING");
        int r = common::cursor_row(), c = common::cursor_col();
        common::show_pause_prompt(r, c);
        // With no line or one line found the pass loop does not run at all.
        const int n = found_.count();
        std::vector<double>& key = found_.key;
        std::vector<int>& index = found_.index;
        // Each pass moves the largest remaining key to the end, so the next can stop one place
        // earlier. Keys 7, 5, 6 become 5, 6, 7 in the first pass; the second exchanges nothing and
        // ends the sort.
        for (int pass = 1; pass <= n - 1; ++pass) {
            bool swapped = false;
            common::locate(14, 36);
            common::print(common::format_picture("####", n - pass));
            for (int j = 1; j <= n - pass; ++j) {
                if (key[static_cast<std::size_t>(j)] > key[static_cast<std::size_t>(j + 1)]) {
                    // The record number moves with its key; the work file itself is not reordered.
                    std::swap(index[static_cast<std::size_t>(j)], index[static_cast<std::size_t>(j + 1)]);
                    std::swap(key[static_cast<std::size_t>(j)], key[static_cast<std::size_t>(j + 1)]);
                    swapped = true;
                }
            }
            if (common::check_pause_escaped()) {
                book_.abort_flag = std::string(abort_yes);
                return;
            }
            if (!swapped) return;
        }
    }

    // --- printing ---
    void heading() {
        if (!dev_.is_screen()) {
            dev_.new_page();
            dev_.line_end();
            dev_.line_end();
        }
        dev_.write("PAYROLL OUTSTANDING CHECK LISTING    " + book_.district_name());
        if (!dev_.is_screen()) {
            if (sel_.mode == "M") dev_.write_at(23, "FOR THE MONTH OF " + book_.month_abbreviation(sel_.month));
            dev_.write_at(73, "PAGE" + common::format_picture("###", dev_.page));
        }
        dev_.line_end();
        dev_.write_at(72, ctx().today);
        dev_.line_end();
        dev_.write_at(11, "DATE");
        dev_.write_at(48, "DATE OF");
        dev_.line_end();
        dev_.write_at(1, "CHECK #");
        dev_.write_at(11, "WRITTEN");
        dev_.write_at(21, "TO WHOM");
        dev_.write_at(48, "EXPENSE");
        dev_.write_at(57, "AMOUNT");
        dev_.write_at(69, "CHECK TOTAL");
        dev_.line_end();
        dev_.write_at(1, "--------");
        dev_.write_at(11, "--------");
        dev_.write_at(21, "-------------------------");
        dev_.write_at(48, "--------");
        dev_.write_at(57, "-----------");
        dev_.write_at(69, "-----------");
        dev_.line_end();
        // The counter is set outright after the heading, to the same value for screen and printer,
        // although the screen heading leaves out the blank lines at the top.
        dev_.line = 7;
    }

    void print() {
        common::current_place() = place::outstanding_print;
        dev_.show_report_screen();
        dev_.page_length = page_length;
        // The callback captures this object, which also owns the device, so the two live equally
        // long. The first heading is called directly below.
        dev_.heading = [this] { heading(); };
        dev_.page = 0;
        heading();
        const int n = found_.count();
        double check_total = 0, grand_total = 0, current = 0;
        for (int d = 1; d <= n; ++d) {
            const double key = found_.key[static_cast<std::size_t>(d)];
            // Details are read in sorted order through the index, so record numbers may jump about
            // in the file.
            Record entry = found_.work.read(found_.index[static_cast<std::size_t>(d)]);
            if (d == 1) current = key;
            // Each detail line stays open until the next key is known. For checks 101, 101, 102
            // with amounts 50, 25 and 10, the second line only ends the first; the third writes
            // 75.00 behind the second and restarts the total, and 10.00 follows after the loop.
            if (key != current) {
                // The total closes the previous line of the check, which waits at column 69.
                dev_.write(common::format_picture("####,###.##", check_total));
                dev_.line_end();
                current = key;
                check_total = 0;
            } else if (d > 1) {
                dev_.line_end();
            }
            const double amount = entry.get(OutstandingListEntry::amount);
            check_total += amount;
            dev_.count_detail_line();
            dev_.write_at(1, common::format_picture("########", key));
            dev_.write_at(11, entry.get(OutstandingListEntry::date_written));
            dev_.write_at(21, entry.get(OutstandingListEntry::payee_name));
            dev_.write_at(48, entry.get(OutstandingListEntry::date_of_expense));
            dev_.write_at(57, common::format_picture("####,###.##", amount));
            dev_.tab(69);
            grand_total += amount;
            // An interruption returns without the totals; the closing steps in finish still run.
            if (dev_.interrupted(2)) {
                book_.abort_flag = std::string(abort_yes);
                return;
            }
        }
        // The last check has no following key to trigger its total, so it is written here. With no
        // lines found, both totals are zero.
        dev_.write(common::format_picture("####,###.##", check_total));
        dev_.line_end();
        dev_.write_at(67, "-------------");
        dev_.line_end();
        dev_.write("      TOTAL OF OUTSTANDING CHECKS");
        // This picture is two characters wider than that of the check totals and starts two
        // columns earlier, so both end at column 79 and the decimal points line up.
        dev_.write_at(67, common::format_picture("######,###.##", grand_total));
        dev_.line_end();
    }

    // Runs after every phase, also after an Esc: the device gets its closing form feed
    // (or the screen its RETURN prompt) and the work file is removed.
    void finish() {
        common::current_place() = place::outstanding_end;
        common::clear_message_line();
        dev_.end_report();
        common::clear_screen();
        common::guarded(place::outstanding_end, [&] {
            // Closed before it is deleted, since some systems refuse to remove an open file.
            found_.work.close();
            platform::delete_file(work_file_name);
        });
        common::guarded(place::outstanding_end, [&] { dev_.close(); });
    }

    Checkbook& book_;
    Selection sel_;
    common::ReportDevice dev_;
    FoundLines found_;
    // Set by scan at the maximum and read by search to skip the remaining files; kept apart from
    // the abort flag, which would suppress the printing.
    bool full_ = false;
};

}  // namespace

void outstanding_listing(Checkbook& book) {
    // Reset first, because the phases test this flag and an earlier job may have left it set.
    book.abort_flag = std::string(abort_no);
    Selection sel = ask_month(book);
    // The Listing is a temporary, so it and its device and work file objects are destroyed before
    // control is handed back.
    Listing(book, sel).run();
    hand_back();
}

}  // namespace checkbook
