#include "common/report_device.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/field_editor.h"
#include "common/program.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/screen.h"

namespace common {

namespace {

constexpr std::string_view destination_prompt = " Press P for printer or S for screen...";
constexpr std::string_view disk_file_prompt = " Enter the disk file name:  ";
constexpr std::string_view caution_text = " CAUTION! ";
constexpr std::string_view exists_text = " That file already exists.  Select from one of the following: ";
constexpr std::string_view choices_text = " A=Append to the end, R=Replace, or N=New name ";
constexpr std::string_view press_text = "(Press A, R or N) ? ";
constexpr std::string_view cash_return_text = "** END OF REPORT **   Press RETURN to continue...";
constexpr int disk_file_width = 45;
constexpr int disk_file_row = 20;
constexpr int disk_file_col = 32;

void blank_row(int row) {
    locate(row, 1);
    print(std::string(79, ' '));
}

std::string without_trailing_blanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The screen column a report item goes to: the console's, past 80 while the line waits
// to wrap.
int screen_column() {
    auto& s = platform::console().screen();
    return s.wrap_pending() ? platform::screen_cols + 1 : s.col();
}

// The first byte below 0x20 in [p, end), or end. Eight bytes at a time: a byte below
// 0x20 is the only one for which subtracting 0x20 borrows into its top bit while the
// byte's own top bit is clear (code page 437 bytes from 0x80 on have it set).
const char* first_control_byte(const char* p, const char* end) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        if (((w - 0x20 * ones) & ~w & highs) != 0) break;
        p += 8;
    }
    while (p != end && static_cast<unsigned char>(*p) >= 0x20) ++p;
    return p;
}

}  // namespace

bool printed_only(std::string_view text) {
    return first_control_byte(text.data(), text.data() + text.size()) == text.data() + text.size();
}

std::string choose_screen_or_printer() {
    show_cursor(true);
    print(destination_prompt);
    for (;;) {
        std::string key = wait_key();
        if (key == "S" || key == "s") return std::string(screen_device_name);
        if (key == "P" || key == "p") return ctx().printer_device;
    }
}

std::string ask_disk_file() {
    SharedContext& c = ctx();
    const int row0 = cursor_row(), col0 = cursor_col();
    const bool switch_before = continue_after_error();
    platform::File scratch;
    std::string name;

    // Opens the scratch handle with the error trap set to go on after a failure, so
    // that a bad name is reported and asked again instead of tried again.
    auto try_open = [&](platform::OpenMode mode, bool blank_is_error) {
        struct Switch {
            bool before;
            ~Switch() { continue_after_error() = before; }
        } restore{switch_before};
        continue_after_error() = true;
        guarded(current_place(), [&] {
            if (blank_is_error && (c.input_text.empty() || c.input_text[0] == ' '))
                platform::raise(platform::code::bad_file_name, "no disk file name");
            scratch.open(name, mode);
        });
    };

    for (;;) {
        set_color(c.color_normal);
        blank_row(21);
        blank_row(22);
        locate(disk_file_row, 4);
        print(std::string(disk_file_prompt) + std::string(disk_file_width, ' '));
        locate(disk_file_row, disk_file_col);
        print(c.last_disk_file);
        locate(disk_file_row, disk_file_col);
        int width = disk_file_width, decimals = 0;
        edit_field(width, decimals, "N", "Y");

        c.error_flag = 0;
        scratch.close();
        name = without_trailing_blanks(c.input_text);
        // Opened for writing (created when missing): a file that may only be read is
        // refused here, where the name can still be asked again.
        try_open(platform::OpenMode::append, true);
        if (c.error_flag != 0) continue;
        if (scratch.size() == 0) break;

        locate(21, 4);
        set_color(c.color_warning);
        print(caution_text);
        set_color(c.color_normal);
        print_line(exists_text);
        locate(cursor_row(), 4);
        print(choices_text);
        print(press_text);
        bool accepted = false;
        while (!accepted && c.error_flag == 0) {
            std::string key = wait_key();
            if (key == "A" || key == "a") {
                accepted = true;
            } else if (key == "R" || key == "r") {
                scratch.close();
                try_open(platform::OpenMode::write_truncate, false);
                accepted = c.error_flag == 0;
                if (!accepted) break;
            } else if (key == "N" || key == "n") {
                c.error_flag = 1;
            }
        }
        if (accepted) break;
    }
    scratch.close();
    set_color(c.color_normal);
    blank_row(20);
    blank_row(21);
    blank_row(22);
    c.last_disk_file = name;
    locate(row0, col0);
    return name;
}

bool compress_wide_reports() { return ctx().printer_compress == "N"; }

ReportDevice::ReportDevice() = default;

ReportDevice::~ReportDevice() {
    try {
        flush();
        if (printer_) printer_->close();
    } catch (const platform::SuiteError&) {
        // A device going away at the end has no one left to tell.
    }
}

void ReportDevice::open(const std::string& device_name) {
    close();
    if (device_name == screen_device_name) {
        screen_ = true;
        name_ = device_name;
        return;
    }
    if (device_name == disk_file_device_name) {
        open_disk_file(ask_disk_file());
        return;
    }
    printer_ = guarded(current_place(), [&] { return std::make_unique<platform::Printer>(device_name); });
    name_ = device_name;
    column_ = 1;
}

void ReportDevice::open_disk_file(const std::string& file_name) {
    close();
    auto file = std::make_unique<platform::File>();
    guarded(current_place(), [&] { file->open(file_name, platform::OpenMode::append); });
    file_length_ = guarded(current_place(), [&] { return file->size(); });
    file_writes_ = 0;
    in_blocks_ = false;
    file_ = std::move(file);
    name_ = file_name;
    column_ = 1;
}

void ReportDevice::close() {
    flush();
    if (printer_) {
        guarded(current_place(), [&] { printer_->close(); });
        printer_.reset();
    }
    if (file_) {
        file_->close();
        file_.reset();
    }
    screen_ = false;
    in_blocks_ = false;
    name_.clear();
}

bool ReportDevice::is_open() const { return screen_ || (printer_ && printer_->is_open()) || (file_ && file_->is_open()); }

bool ReportDevice::is_screen() const { return screen_; }

// Output waits until its line is complete (or a control string goes out): one write
// per printed line instead of one per item keeps a long report fast on any target. A
// disk file's first lines go out one by one as well; after those a long report goes
// in blocks, written when full and whenever the file is closed: nobody watches a disk
// file fill, and a report of a quarter of a million lines would otherwise spend most
// of its time in the system's write.
void ReportDevice::emit(std::string_view bytes) {
    if (printer_ || file_) pending_ += bytes;
}

void ReportDevice::flush(bool force) {
    if (pending_.empty()) return;
    if (!force && file_ && file_writes_ >= lines_one_by_one && pending_.size() < disk_block) return;
    if (file_) ++file_writes_;
    in_blocks_ = file_ && file_writes_ >= lines_one_by_one;
    // The buffer goes back to pending_ afterwards, so a block does not grow anew each time.
    std::string bytes;
    bytes.swap(pending_);
    if (printer_) {
        std::size_t done = 0;
        guarded(current_place(), [&] { printer_->write(bytes, done); });
    } else if (file_) {
        // A write tried again after a failure goes on where the failed one stopped.
        bool again = false;
        guarded(current_place(), [&] {
            std::uint64_t written = again ? file_->size() - file_length_ : 0;
            again = true;
            if (written < bytes.size()) file_->append(std::string_view(bytes).substr(written));
        });
        file_length_ += bytes.size();
    }
    bytes.clear();
    if (pending_.empty()) pending_.swap(bytes);
}

void ReportDevice::send_setup(ReportWidth width) {
    if (screen_) return;
    control(ctx().printer_init);
    if (width == ReportWidth::wide && compress_wide_reports()) control(ctx().printer_compress_on);
}

void ReportDevice::show_report_screen() {
    set_color(ctx().color_normal);
    clear_screen();
    int row = 0, col = 0;
    show_pause_prompt(row, col);
    if (!screen_) {
        locate(12, 25);
        print(now_printing_text);
    }
}

void ReportDevice::start_report(ReportWidth width) {
    send_setup(width);
    show_report_screen();
}

void ReportDevice::finish_device(ReportWidth width) {
    if (screen_) return;
    if (width == ReportWidth::wide && compress_wide_reports()) control(ctx().printer_compress_off);
    form_feed();
}

void ReportDevice::end_report(ReportWidth width, ReportEnd end) {
    finish_device(width);
    if (!screen_) return;
    new_line();
    print(end == ReportEnd::cash_listing ? cash_return_text : return_prompt_text);
    read_input_line();
}

void ReportDevice::write(std::string_view text) {
    if (screen_) {
        print(text);
        return;
    }
    if (printer_ || file_) pending_.append(text);
    // Most texts are printed characters only, a column each; from the first control
    // byte on, a line end goes back to column 1 and the other control bytes take none.
    const char* p = text.data();
    const char* const end = p + text.size();
    p = first_control_byte(p, end);
    column_ += static_cast<int>(p - text.data());
    for (; p != end; ++p) {
        auto b = static_cast<unsigned char>(*p);
        if (b == '\r' || b == '\n')
            column_ = 1;
        else if (b >= 0x20)
            ++column_;
    }
}

void ReportDevice::write_printed(std::string_view text) {
    if (screen_) {
        print(text);
        return;
    }
    if (printer_ || file_) pending_.append(text);
    column_ += static_cast<int>(text.size());
}

void ReportDevice::write_line_through(std::string_view text) {
    if (screen_) {
        print(text);
        new_line();
        return;
    }
    // The line end puts the column back to 1 whatever the text holds, so the text's
    // columns need no counting.
    if (printer_ || file_) {
        pending_.append(text);
        pending_.append("\r\n", 2);
    }
    flush(false);
    column_ = 1;
}

void ReportDevice::line_end() {
    if (screen_) {
        new_line();
        return;
    }
    if (printer_ || file_) pending_.append("\r\n", 2);
    flush(false);
    column_ = 1;
}

void ReportDevice::tab(int column) {
    if (column < 1) column = 1;
    if (screen_) {
        column = (column - 1) % platform::screen_cols + 1;
        if (column < screen_column()) line_end();
        static constexpr std::string_view blanks_80 =
            "                                                                                ";
        for (int blanks = column - screen_column(); blanks > 0; blanks -= static_cast<int>(blanks_80.size()))
            print(blanks_80.substr(0, static_cast<std::size_t>(std::min<int>(blanks, static_cast<int>(blanks_80.size())))));
        return;
    }
    if (column < column_) line_end();
    // Blanks are printed characters: a column each.
    if (printer_ || file_) pending_.append(static_cast<std::size_t>(column - column_), ' ');
    column_ = column;
}

void ReportDevice::control(std::string_view codes) {
    if (screen_) return;
    emit(codes);
    flush(false);
}

void ReportDevice::form_feed() { control("\f"); }

int ReportDevice::column() const { return screen_ ? screen_column() : column_; }

void ReportDevice::new_page() {
    ++page;
    if (page > 1) form_feed();
}

void ReportDevice::count_detail_line() {
    ++line;
    if (!screen_ && line > page_length && heading) heading();
}

bool ReportDevice::key_interrupts(int line_ends) {
    std::string key;
    check_pause(key);
    if (key != esc_key) return false;
    for (int i = 0; i < line_ends; ++i) line_end();
    write(incomplete_report_text);
    return true;
}

}  // namespace common
