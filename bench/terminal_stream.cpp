// Streams report lines through the terminal console into a pseudo-terminal and
// reports what reached the terminal: bytes per line and lines per second.
//
//   build/bench/terminal_stream [lines]      (default 10000)
//
// Three runs: "streaming" goes through the console as a screen report does (a line,
// a flush, a keyboard poll), so the console's flush limit applies; "paced" does the
// same with a line every half millisecond, as a report that reads its records as it
// goes; "every line drawn" renders the screen after every line, the case of a report
// that comes slowly. Fails (status 1) when a run averages 4 KB a line or more.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/screen.h"
#include "platform/terminal_console.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double limit_per_line = 4096;

// A line of a wide report: varied text and numbers, 80 characters.
std::string report_line(int i) {
    static const char* names[] = {"ANDERSON, MARY", "BAKER, THOMAS", "CARTER, LINDA", "DAVIS, ROBERT",
                                  "EVANS, SUSAN", "FOSTER, JAMES", "GARCIA, ELENA", "HUGHES, PAUL"};
    char buf[128];
    std::snprintf(buf, sizeof buf, "%5d  %-22s %04d-%03d  %11.2f %11.2f %11.2f  %c", i, names[i % 8], 1000 + i % 37,
                  100 + i % 11, 1234.5 + i * 3.25, 98.1 * (i % 13), 77.7 + i % 101, "ABCDEF"[i % 6]);
    std::string s = buf;
    s.resize(80, ' ');
    return s;
}

struct Result {
    double bytes_per_line, lines_per_second;
};

// `pace`: the time between two lines (zero: as fast as they come).
Result stream_through_console(int lines, std::chrono::microseconds pace) {
    int master = -1, slave = -1;
    struct winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
        std::perror("openpty");
        std::exit(2);
    }
    std::atomic<long long> received{0};
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        char buf[65536];
        for (;;) {
            struct pollfd p{master, POLLIN, 0};
            int n = ::poll(&p, 1, 50);
            if (n > 0) {
                ssize_t got = ::read(master, buf, sizeof buf);
                if (got > 0) {
                    received += got;
                    continue;
                }
                return;
            }
            if (stop) return;  // drained: nothing came for 50 ms after the end
        }
    });
    auto con = platform::make_terminal_console(slave, slave);
    auto& s = con->screen();
    s.set_attr(7);
    s.clear();
    s.locate(25, 17);
    s.write(" Press a key to pause or the <Esc> key to quit... ");
    s.locate(1, 1);
    con->read_key(false);
    auto t0 = Clock::now();
    for (int i = 1; i <= lines; ++i) {
        if (pace.count() > 0) std::this_thread::sleep_until(t0 + pace * i);
        s.write(report_line(i));
        s.new_line();
        con->flush();
        (void)con->read_key(false);
    }
    con->finish(0);  // the last flush, then the terminal given back
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    stop = true;
    reader.join();
    ::close(slave);
    ::close(master);
    return {static_cast<double>(received.load()) / lines, lines / seconds};
}

Result every_line_drawn(int lines) {
    platform::ScreenBuffer s;
    platform::TerminalRenderer r;
    std::string out;
    r.render(s, out);
    out.clear();
    long long bytes = 0;
    auto t0 = Clock::now();
    for (int i = 1; i <= lines; ++i) {
        s.write(report_line(i));
        s.new_line();
        out.clear();
        r.render(s, out);
        bytes += static_cast<long long>(out.size());
    }
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return {static_cast<double>(bytes) / lines, lines / seconds};
}

}  // namespace

int main(int argc, char** argv) {
    int lines = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (lines <= 0) lines = 10000;
    Result streaming = stream_through_console(lines, std::chrono::microseconds(0));
    int paced_lines = std::min(lines, 2000);
    Result paced = stream_through_console(paced_lines, std::chrono::microseconds(500));
    Result each = every_line_drawn(lines);
    std::printf("terminal_stream: %d report lines of 80 characters\n", lines);
    std::printf("  streaming (console, flush limit):   %10.1f bytes/line %12.0f lines/s\n", streaming.bytes_per_line,
                streaming.lines_per_second);
    std::printf("  paced, %4d lines at 2000 a second: %10.1f bytes/line %12.0f lines/s\n", paced_lines,
                paced.bytes_per_line, paced.lines_per_second);
    std::printf("  every line drawn (renderer):        %10.1f bytes/line %12.0f lines/s\n", each.bytes_per_line,
                each.lines_per_second);
    bool ok = streaming.bytes_per_line < limit_per_line && paced.bytes_per_line < limit_per_line &&
              each.bytes_per_line < limit_per_line;
    std::printf("  limit %.0f bytes/line: %s\n", limit_per_line, ok ? "met" : "MISSED");
    return ok ? 0 : 1;
}
