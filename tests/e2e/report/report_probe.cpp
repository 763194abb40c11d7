// A small program for the end-to-end tests of the report device. REPORT_PROBE says
// what it does:
//   prompt   runs the disk-file prompt once and prints the accepted name, the
//            last_disk_file it left and the file's size right after the prompt;
//   report   asks screen or printer, opens the device and writes a report of
//            REPORT_LINES detail lines ("D1", "D2", ...) with page headings, stopping
//            on Esc, then "TOTAL" and the end of the report; REPORT_WIDE=1 makes it wide.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/picture.h"
#include "common/program.h"
#include "common/report_device.h"
#include "platform/files.h"

namespace {

std::string env(const char* name, const char* fallback = "") {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

void prompt() {
    common::locate(3, 7);
    std::string name = common::ask_disk_file();
    std::string bytes = platform::read_whole_file(name);
    std::printf("accepted=[%s] last=[%s] size=%zu cursor=%d,%d\n", name.c_str(), common::ctx().last_disk_file.c_str(),
                bytes.size(), common::cursor_row(), common::cursor_col());
}

void report() {
    int lines = std::atoi(env("REPORT_LINES", "3").c_str());
    auto width = env("REPORT_WIDE") == "1" ? common::ReportWidth::wide : common::ReportWidth::normal;
    common::ReportDevice dev;
    common::new_line();
    dev.open(common::choose_screen_or_printer());
    std::printf("device=[%s]\n", dev.name().c_str());
    std::fflush(stdout);
    dev.start_report(width);
    dev.heading = [&dev] {
        if (dev.is_screen()) {
            dev.write_line("PROBE REPORT");
            dev.line = 1;
            return;
        }
        dev.new_page();
        dev.line_end();
        dev.line_end();
        dev.write("PROBE REPORT");
        dev.write_at(30, "PAGE" + common::format_picture("###", dev.page));
        dev.line_end();
        dev.line = 3;
    };
    dev.heading();
    bool stopped = false;
    for (int i = 1; i <= lines && !stopped; ++i) {
        dev.count_detail_line();
        dev.write_line("D" + std::to_string(i));
        stopped = dev.interrupted();
    }
    if (!stopped) dev.write_line("TOTAL");
    common::clear_message_line();
    dev.end_report(width);
    dev.close();
}

}  // namespace

int main() {
    return common::run_program("PROBE", [] {
        std::string what = env("REPORT_PROBE");
        if (what == "prompt") prompt();
        if (what == "report") report();
    });
}
