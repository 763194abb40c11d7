// The report device: the one text stream a report is written to, the screen ("SCRN:"),
// the printer named by printer_device, or a disk file. It keeps the current column
// (printed characters only: control strings take none), tabs to columns, the page
// convention of printed reports and the Esc interruption. Screen reports go through
// the console (they scroll, and wrap at column 80); printer and disk output never
// wraps and keeps code page 437 bytes and control strings as they are, lines ended
// by CR LF. Every failing open or write goes through the error handler: recoverable
// printer and disk trouble is shown and the step tried again after a key.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace platform {
class Printer;
class File;
}  // namespace platform

namespace common {

inline constexpr std::string_view screen_device_name = "SCRN:";
inline constexpr std::string_view disk_file_device_name = "DISK FILE";
inline constexpr std::string_view incomplete_report_text = "*****  INCOMPLETE REPORT  *****";
inline constexpr std::string_view now_printing_text = "Now printing.  Please wait...";
// The screen's prompt at the end of a report (and between the register's sections).
inline constexpr std::string_view return_prompt_text = "  Press the RETURN key to continue...";
inline constexpr int default_page_length = 58;

// Prints " Press P for printer or S for screen..." at the cursor (shown) and reads
// keys without echo until P/p or S/s: returns "SCRN:" or ctx().printer_device.
std::string choose_screen_or_printer();

// The disk-file prompt on rows 20 to 22: a 45-character field with capitals, Enter
// accepts last_disk_file, a blank name is error 64, an existing non-empty file asks
// " CAUTION! " A (append), R (empty it now) or N (ask again). Open failures are shown
// by the error handler and the name asked again (the continue-after-error switch is on
// while the prompt opens the file). Returns the accepted name, which is also stored in
// ctx().last_disk_file; the cursor goes back where it was.
std::string ask_disk_file();

// True when no byte of the text is below 0x20: every byte takes one column.
bool printed_only(std::string_view text);

// True when printer_compress asks for compressed print of wide reports ("N").
bool compress_wide_reports();

enum class ReportWidth { normal, wide };   // wide: compressed print when asked for
enum class ReportEnd { standard, cash_listing };  // which RETURN prompt the screen shows

class ReportDevice {
public:
    ReportDevice();
    ~ReportDevice();
    ReportDevice(const ReportDevice&) = delete;
    ReportDevice& operator=(const ReportDevice&) = delete;

    // Opens by device name: "SCRN:" the screen; "DISK FILE" runs ask_disk_file and
    // appends to the accepted file; any other name is a printer target.
    void open(const std::string& device_name);
    // Appends to a disk file without asking (a name accepted earlier in the run).
    void open_disk_file(const std::string& file_name);
    void close();
    bool is_open() const;
    bool is_screen() const;
    // "SCRN:", the printer target or the disk file name.
    const std::string& name() const { return name_; }

    // --- start and end of a report ---
    // Printer or disk file: printer_init, then printer_compress_on for a wide report
    // when compress_wide_reports(); nothing on the screen.
    void send_setup(ReportWidth width = ReportWidth::normal);
    // On the console in color_normal: clear the screen, the pause prompt, and for a
    // printer or disk file "Now printing.  Please wait..." at row 12, column 25.
    void show_report_screen();
    // send_setup, then show_report_screen.
    void start_report(ReportWidth width = ReportWidth::normal);
    // Printer or disk file: printer_compress_off for a wide report when
    // compress_wide_reports(), then a form feed. Nothing on the screen.
    void finish_device(ReportWidth width = ReportWidth::normal);
    // finish_device; on the screen an empty line and "  Press the RETURN key to
    // continue..." (or the cash listing's "** END OF REPORT **   Press RETURN to
    // continue...") and a line of input, which is ignored.
    void end_report(ReportWidth width = ReportWidth::normal, ReportEnd end = ReportEnd::standard);

    // --- output ---
    void write(std::string_view text);           // no line end
    // A text the caller knows to hold printed characters only (see printed_only): the
    // column moves by its length without a look at its bytes.
    void write_printed(std::string_view text);
    // A line built piece by piece and then ended: build(text) appends the line to
    // `text`, which on a disk file past its first lines is the waiting block itself, so
    // the line is not copied again; otherwise a text of its own, written by write_line.
    template <class Build>
    void write_built_line(Build&& build) {
        if (!in_blocks_) {
            built_.clear();
            build(built_);
            write_line_through(built_);
            return;
        }
        build(pending_);
        end_block_line();
    }
    // Text and a line end. Most lines of a long disk-file report only join the block
    // that waits to be written.
    void write_line(std::string_view text = {}) {
        if (!in_blocks_) {
            write_line_through(text);
            return;
        }
        pending_.append(text);
        end_block_line();
    }
    void line_end();
    // Moves to `column` (1 is the left margin) with blanks; a column left of the
    // current one continues on the next line at that column.
    void tab(int column);
    void write_at(int column, std::string_view text) { tab(column); write(text); }
    // Control strings and the form feed take no column; the screen ignores them.
    void control(std::string_view codes);
    void form_feed();
    // The column the next character goes to (1 after a line end).
    int column() const;

    // --- page convention of printed reports ---
    int page = 0;  // page counter
    int line = 0;  // line counter of the current page; the heading sets it
    int page_length = default_page_length;
    // Writes the page heading (the report's own; it calls new_page and sets `line`).
    std::function<void()> heading;
    // page += 1 and, from page 2 on, a form feed (ignored on the screen).
    void new_page();
    // A detail line is about to be written: line += 1, and on a printer or disk file
    // when that exceeds page_length the heading runs first (the triggering line then
    // stands uncounted below the new heading).
    void count_detail_line();
    // After a detail line: check_pause. On Esc writes `line_ends` line ends (2 in most
    // reports, 1 in the cash listing and TAX-SUM) and "*****  INCOMPLETE REPORT  *****"
    // and returns true; the caller stops and goes on to the end of the report.
    bool interrupted(int line_ends = 2) {
        // After nearly every line nothing has been typed: no call, no key string.
        if (platform::console().polls_see_nothing()) return false;
        return key_interrupts(line_ends);
    }

private:
    // A disk file takes its first lines one by one, then blocks of this size.
    static constexpr std::size_t disk_block = 64 * 1024;
    static constexpr int lines_one_by_one = 64;
    void write_line_through(std::string_view text);
    // Ends a line that joined a disk file's waiting block; a full block is written.
    void end_block_line() {
        pending_.append("\r\n", 2);
        column_ = 1;
        if (pending_.size() >= disk_block) flush(false);
    }
    bool key_interrupts(int line_ends);
    void emit(std::string_view bytes);
    // Sends what waits; a disk file's lines wait until a block is full (`force` false).
    void flush(bool force = true);

    std::string name_;
    bool screen_ = false;
    std::unique_ptr<platform::Printer> printer_;
    std::unique_ptr<platform::File> file_;
    std::uint64_t file_length_ = 0;  // the disk file's length as this device wrote it
    int column_ = 1;                 // printer and disk file
    std::string pending_;            // output not yet sent: the line, or a disk file's block
    int file_writes_ = 0;            // writes to the disk file since it was opened
    bool in_blocks_ = false;         // a disk file past its first lines: lines wait for a full block
    std::string built_;              // a built line that does not go straight into the block
};

}  // namespace common
