/*
 * Measures how long the console code takes to answer a key, and how many bytes each answer sends,
 * with a pseudo-terminal in place of a real screen. One thread runs the program's side (fields,
 * menus, a long report) on the slave end, the calling thread types on the master end, and a reader
 * thread stamps all output as it arrives. The typed keys must match, in order and number, the
 * fields and menus the program thread shows, or one side waits for the other. The samples end as
 * three table rows, and the result is false when a row misses its limits.
 */
#include "bench/interactive_latency.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/choice_menu.h"
#include "common/console_routines.h"
#include "common/context.h"
#include "common/field_editor.h"
#include "common/report_device.h"
#include "platform/console.h"
#include "platform/terminal_console.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The terminal's side of the pseudo-terminal: a thread reads everything the console
// writes and notes when each piece arrived.
class Terminal {
public:
    Terminal() {
        struct winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
            std::perror("openpty");
            std::exit(2);
        }
        // Started in the body, not in the initializer list: the thread uses members declared after
        // reader_, and needs the descriptors openpty has just filled in.
        reader_ = std::thread([this] { read_all(); });
    }
    ~Terminal() {
        // The reader looks at stop_ only when a poll finds nothing, so output still waiting is
        // drained first. The join comes before the closes, so no poll runs on a closed descriptor.
        stop_ = true;
        reader_.join();
        ::close(master_);
        ::close(slave_);
    }
    int slave() const { return slave_; }
    // A failed write is not reported here; if no output follows, play marks the key as unanswered.
    void type(const std::string& key) { (void)!::write(master_, key.data(), key.size()); }
    long long received() const { return received_; }
    Clock::time_point last_arrival() {
        std::lock_guard<std::mutex> l(m_);
        return last_;
    }
    struct Piece {
        Clock::time_point at;
        long long bytes;
    };
    std::vector<Piece> pieces() {
        std::lock_guard<std::mutex> l(m_);
        return pieces_;
    }
    void clear_pieces() {
        std::lock_guard<std::mutex> l(m_);
        pieces_.clear();
    }
    // Waits until something came after `since` bytes and then nothing for `quiet`.
    void wait_quiet(long long since, std::chrono::milliseconds quiet, std::chrono::milliseconds at_most) {
        // Running out of time returns just like success, so a caller must compare received()
        // itself to tell the two apart.
        auto start = Clock::now();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            auto now = Clock::now();
            if (now - start > at_most) return;
            // The reader sets last_ before it raises received_, so a count above `since` means
            // last_arrival() is at least as new as that output.
            if (received_ > since && now - last_arrival() >= quiet) return;
        }
    }

private:
    void read_all() {
        char buf[65536];
        for (;;) {
            struct pollfd p{master_, POLLIN, 0};
            // The 20 ms limit bounds how long the destructor waits for this thread.
            if (::poll(&p, 1, 20) > 0) {
                ssize_t got = ::read(master_, buf, sizeof buf);
                if (got <= 0) return;
                auto now = Clock::now();
                std::lock_guard<std::mutex> l(m_);
                last_ = now;
                pieces_.push_back({now, got});
                received_ += got;
                continue;
            }
            if (stop_) return;
        }
    }
    int master_ = -1, slave_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<long long> received_{0};
    std::mutex m_;
    Clock::time_point last_ = Clock::now();
    std::vector<Piece> pieces_;
};

struct Key {
    std::string bytes;
    bool measured;
};

struct Sample {
    double ms;
    long long bytes;
};

// Plays `keys` one at a time: each is typed once the screen has been quiet for a while,
// and its answer is the time from typing it to the last byte of the screen update.
std::vector<Sample> play(Terminal& t, const std::vector<Key>& keys) {
    // Holds measured keys only, so its indexes do not match those of `keys`.
    std::vector<Sample> out;
    t.wait_quiet(0, std::chrono::milliseconds(20), std::chrono::milliseconds(2000));
    for (const Key& k : keys) {
        long long before = t.received();
        auto t0 = Clock::now();
        t.type(k.bytes);
        // Enter gets the longer quiet time because the program then draws a new field or menu, and
        // the next key's count must start after that.
        t.wait_quiet(before, std::chrono::milliseconds(k.measured ? 4 : 20), std::chrono::milliseconds(1000));
        // The quiet time is not part of the answer: with output at 0.3 and 0.9 ms the wait ends
        // near 4.9 ms, but the sample is 0.9. A time of -1 marks a key that brought no output.
        if (k.measured) out.push_back({t.received() > before ? ms_between(t0, t.last_arrival()) : -1, t.received() - before});
    }
    return out;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank: for 390 samples and p = 0.99, ceil(386.1) - 1 gives index 386, so the three
    // slowest lie above it. With p = 1.0 it is the maximum.
    std::size_t i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

struct Row {
    std::string what;
    std::vector<Sample> samples;
    bool key;            // held to the key target
    long long byte_cap;  // bytes a sample may write (0: none)
};

const std::vector<common::MenuLine> menu_titles = {{2, 27, "SORT OPTIONS   PAYROLL"}};
std::vector<common::MenuLine> menu_items() {
    static const char* words[] = {"Expenditures by warrant number", "Revenues by revenue number", "Voids by check number",
                                  "Encumbrances by PO number", "Funds by fund number", "Programs by number",
                                  "Functions by number", "Objects by number", "Sources by number",
                                  "Go to the Setup menu", "Go to the Input menu", "Go to the Output menu",
                                  "End Sort Options"};
    std::vector<common::MenuLine> items;
    for (int i = 0; i < 13; ++i) {
        std::string letter(1, i == 12 ? 'Z' : static_cast<char>('A' + i));
        items.push_back({4 + i + (i >= 9 ? 1 : 0) + (i == 12 ? 1 : 0), 26, letter + " - " + words[i]});
    }
    return items;
}

std::string report_line(int i) {
    static const char* names[] = {"ANDERSON, MARY", "BAKER, THOMAS", "CARTER, LINDA", "DAVIS, ROBERT"};
    char buf[128];
    std::snprintf(buf, sizeof buf, "%8d  04-02-91  %-25s 03-31-91 %11.2f", 100000 + i * 7 % 9973, names[i % 4],
                  12.5 + i * 3.25);
    return buf;
}

}  // namespace

bool print_interactive_latency() {
    Terminal term;
    constexpr int fields = 10, field_width = 40, menu_rounds = 10, report_lines = 20000;
    // Sized up front and filled by the program thread alone; they are read only after the join, so
    // they need no lock.
    std::vector<double> poll_ms(report_lines);
    std::vector<Clock::time_point> poll_start(report_lines);
    std::atomic<int> phase{0};

    std::thread program([&] {
        platform::set_console(platform::make_terminal_console(term.slave(), term.slave()));
        auto& c = common::ctx();
        c.program_name = "BENCH";
        c.color_normal = 7;
        c.color_highlight = 15;
        c.color_input = 112;
        c.color_bar = 112;
        c.color_warning = 79;
        common::set_color(c.color_normal);
        for (int f = 0; f < fields; ++f) {
            common::clear_screen();
            common::locate(10, 5);
            common::print(" NAME OF THE PAYEE  ");
            int col = common::cursor_col();
            common::print(std::string(field_width, ' '));
            common::locate(10, col);
            int width = field_width, decimals = 0;
            common::edit_field(width, decimals, "N", "Y");
        }
        for (int r = 0; r < menu_rounds; ++r) common::choose_item(menu_titles, menu_items(), 20);
        // A screen report: a line, then the poll for the pause key, as the jobs do.
        phase = 1;
        common::ReportDevice dev;
        dev.open(std::string(common::screen_device_name));
        int row = 25, col = 17;
        common::show_pause_prompt(row, col);
        common::locate(1, 1);
        for (int i = 0; i < report_lines; ++i) {
            dev.write_line(report_line(i));
            std::string key;
            // Taken after write_line, so the time covers the poll and not the output of the line.
            auto t0 = Clock::now();
            common::check_pause(key);
            poll_start[static_cast<std::size_t>(i)] = t0;
            poll_ms[static_cast<std::size_t>(i)] = ms_between(t0, Clock::now());
        }
        dev.close();
        phase = 2;
        common::flush_screen();
        // Done while the descriptors are still open; term closes them only when the function
        // returns.
        platform::set_console(nullptr);
    });

    // The operator: 39 characters into each field and Enter; the mark down through the
    // menu, up again, down to an item and Enter.
    std::vector<Key> typing, moving;
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklm";
    for (int f = 0; f < fields; ++f) {
        // The 40 letters are shifted by one for each field, so the same column gets a different
        // character in the next one.
        for (int i = 0; i < field_width - 1; ++i) typing.push_back({std::string(1, letters[static_cast<std::size_t>((i + f) % letters.size())]), true});
        typing.push_back({"\r", false});
    }
    for (int r = 0; r < menu_rounds; ++r) {
        // Thirteen items are twelve steps from end to end.
        for (int i = 0; i < 12; ++i) moving.push_back({"\x1b[B", true});
        for (int i = 0; i < 12; ++i) moving.push_back({"\x1b[A", true});
        moving.push_back({"\r", false});
    }
    std::vector<Key> all = typing;
    all.insert(all.end(), moving.begin(), moving.end());
    std::vector<Sample> samples = play(term, all);
    // Typing was played first, so the first 10 x 39 = 390 samples are its own and the remaining
    // 240 belong to the menus.
    std::vector<Sample> typed(samples.begin(), samples.begin() + static_cast<long>(fields * (field_width - 1)));
    std::vector<Sample> moved(samples.begin() + static_cast<long>(typed.size()), samples.end());

    while (phase < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    program.join();
    // Lets the reader take in the last of the report. If nothing more comes, this simply lasts the
    // full 200 ms.
    term.wait_quiet(term.received(), std::chrono::milliseconds(20), std::chrono::milliseconds(200));
    // What reached the terminal during the report, given to the poll it followed.
    std::vector<long long> poll_bytes(report_lines, 0);
    for (const auto& p : term.pieces()) {
        // Finds the first poll that began after the piece arrived; the one before it gets the
        // bytes. With polls at 10, 20 and 30 ms, a piece at 25 goes to the second. Pieces from
        // before the first poll, such as the answers to keys, are skipped.
        auto it = std::upper_bound(poll_start.begin(), poll_start.end(), p.at);
        if (it == poll_start.begin()) continue;
        poll_bytes[static_cast<std::size_t>(it - poll_start.begin() - 1)] += p.bytes;
    }
    std::vector<Sample> polled;
    for (int i = 0; i < report_lines; ++i)
        polled.push_back({poll_ms[static_cast<std::size_t>(i)], poll_bytes[static_cast<std::size_t>(i)]});

    // The last row has neither a key target nor a byte cap, so it is shown but cannot fail the
    // run.
    std::vector<Row> rows = {
        {"typing a character into edit_field", typed, true, 64},
        {"moving choose_item's mark (Down, Up)", moved, true, 0},
        {"one check_pause poll in a screen report", polled, false, 0},
    };
    std::printf("interactive latency through a pseudo-terminal (80 x 25)\n");
    std::printf("%-42s %7s %8s %8s %8s %9s %9s\n", "", "samples", "p99 ms", "max ms", "p50 ms", "p99 bytes",
                "max bytes");
    bool met = true;
    for (const Row& r : rows) {
        std::vector<double> ms, bytes;
        bool lost = false;
        for (const Sample& s : r.samples) {
            // The -1 still enters the percentiles and may lower them, so the row is failed by this
            // flag and not by its times.
            if (s.ms < 0) lost = true;
            ms.push_back(s.ms);
            bytes.push_back(static_cast<double>(s.bytes));
        }
        double p99 = percentile(ms, 0.99), p99_bytes = percentile(bytes, 0.99);
        bool ok = !lost && (!r.key || p99 < 5.0) && (r.byte_cap == 0 || p99_bytes < static_cast<double>(r.byte_cap));
        met = met && ok;
        std::printf("%-42s %7zu %8.3f %8.3f %8.3f %9.0f %9.0f%s\n", r.what.c_str(), r.samples.size(), p99,
                    percentile(ms, 1.0), percentile(ms, 0.5), p99_bytes, percentile(bytes, 1.0),
                    ok ? "" : (lost ? "  A KEY WAS NOT ANSWERED" : "  MISSES THE TARGET"));
    }
    std::printf("\ntargets: a key answered in under 5 ms at the 99th percentile; a typed character under 64 bytes\n");
    return met;
}

}  // namespace bench
