// What the four sorters share: the job they run, the order their results come in, the
// countdown they show while they work, and the safe replacement of the sorted file.
//
// Every sorter does the same three phases (read the keys, sort, write the file back
// through TEMP.$$$) and differs only in its job, its key and its screens; the program
// files (ranker1.cpp to ranker4.cpp) say those differences and hand them to sort_file.
#pragma once
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/console_routines.h"
#include "common/context.h"
#include "common/program.h"
#include "datafiles/record_file.h"

namespace sorting {

// The sorters' own texts, shared by all four.
inline constexpr std::string_view reading_title = "READING THE DATA FILE.";
inline constexpr std::string_view sorting_title = "NOW SORTING";
inline constexpr std::string_view writing_title = "WRITING THE DATA FILE.";
// The work file every sorter builds the new order in, in the current directory.
inline constexpr std::string_view temp_file_name = "TEMP.$$$";

// Place numbers of the sorters' steps (each program's main.cpp numbers its start-up).
namespace place {
constexpr int read_job = 100;
constexpr int reading = 200;
constexpr int sorting = 300;
constexpr int writing = 400;
constexpr int replacing = 500;
}  // namespace place

// A sort job as SORT.DAT record 1 gives it.
struct SortJob {
    std::string return_program;  // trailing blanks removed
    std::string file_name;       // trailing blanks removed
    int record_length = 0;
    int key_offset = 0;
};

// Reads SORT.DAT record 1 (a guarded step of the caller) and closes SORT.DAT again.
SortJob read_sort_job();

// A text without its trailing blanks (the padded name fields of SORT.DAT).
std::string without_trailing_blanks(std::string_view text);

// A number written in decimal with a leading blank when it is not negative, padded on
// the left with blanks and cut to its last `width` characters: the pieces the account
// and year-to-date keys are made of (12345 in four gives "2345", -5 gives "  -5").
std::string last_characters(int value, int width);
// The same into `out` (`width` characters).
void put_last_characters(int value, int width, char* out);
// The decimal value of those characters: 1005 in three is 5, -1234 in four is 1234.
int last_characters_value(int value, int width);

// The countdown the sorters show at row 14, column 36 in the picture "####".
// Drawing every one of 32767 steps would cost more than the sort itself while the
// screen can show only some sixty of them a second, so a value is drawn when the last
// drawing is older than `interval` (the first and the last value of a phase always).
class Countdown {
public:
    Countdown();
    // Shows `remaining`; `last` marks the final value of a phase.
    void show(int remaining, bool last = false);

    // How often a running countdown is drawn; zero draws every value (the tests).
    static std::chrono::nanoseconds& interval();

private:
    void draw(int remaining);
    using clock = std::chrono::steady_clock;
    clock::time_point drawn_at_{};
    unsigned calls_ = 0;
};

// The insertion steps of the sorters, as they stand: for each i from 1 to n - 1 the
// record at place i + 1 is exchanged downwards while the key before it is not smaller.
// Equal keys are exchanged too, so they come out in the reverse of their file order.
// Returns the record numbers (from 1) in the resulting order. It takes n^2 / 4
// exchanges on average; it is the reference the fast form below is measured against
// and the form used for keys that have no order (a double that is not a number).
template <class Key>
std::vector<int> insertion_steps(const std::vector<Key>& keys, const std::function<void(int, bool)>& progress = {}) {
    const int n = static_cast<int>(keys.size());
    std::vector<Key> key(keys);
    std::vector<int> index(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) index[static_cast<std::size_t>(i)] = i + 1;
    for (int i = 1; i <= n - 1; ++i) {
        if (progress) progress(n - i, i == n - 1);
        // Places i and i + 1 are key[i - 1] and key[i].
        for (int j = i; j >= 1; --j) {
            auto a = static_cast<std::size_t>(j - 1), b = static_cast<std::size_t>(j);
            if (key[a] < key[b]) break;
            std::swap(key[a], key[b]);
            std::swap(index[a], index[b]);
        }
    }
    return index;
}

// RANKER2's key: a text of up to 16 characters compared character by character in
// code order. Its characters are those of number texts (blank, "-", digits), so each
// fits into four bits in the same order, and the whole key into one number whose
// order is that of the texts. A shorter key is filled as if with blanks, which changes
// nothing among keys of one length.
struct TextKey {
    std::uint64_t packed = 0;
    auto operator<=>(const TextKey&) const = default;
};
TextKey text_key(std::string_view text);

namespace detail {

template <class Key>
bool has_unordered(const std::vector<Key>& keys) {
    if constexpr (std::is_floating_point_v<Key>)
        return std::any_of(keys.begin(), keys.end(), [](Key k) { return std::isnan(k); });
    else
        return false;
}

// A key as an unsigned number whose order is the key's order.
inline std::uint64_t ordered_bits(std::int16_t k) { return static_cast<std::uint16_t>(k) ^ 0x8000u; }
inline std::uint64_t ordered_bits(double k) {
    if (k == 0) k = 0.0;  // -0 equals 0
    auto bits = std::bit_cast<std::uint64_t>(k);
    return bits >> 63 ? ~bits : bits | std::uint64_t{1} << 63;
}
inline std::uint64_t ordered_bits(const TextKey& k) { return k.packed; }

}  // namespace detail

// The same order as insertion_steps in linear time. Each record lands after every
// record with a smaller key and before every earlier record with an equal one, so the
// result is the order of (key ascending, record number descending): the records are
// put in reverse file order and then sorted by a stable radix sort, sixteen bits of
// the key a pass from the lowest. `progress` hears the step numbers in order as the
// passes get through the work.
template <class Key>
std::vector<int> sorted_order(const std::vector<Key>& keys, const std::function<void(int, bool)>& progress = {}) {
    if (detail::has_unordered(keys)) return insertion_steps(keys, progress);
    const int n = static_cast<int>(keys.size());
    constexpr int passes = 4;
    std::vector<std::uint64_t> bits;
    bits.reserve(keys.size());
    for (const Key& k : keys) bits.push_back(detail::ordered_bits(k));

    std::vector<int> order(keys.size()), next(keys.size());
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = n - i;
    int reported = 0;  // steps 1..reported told to `progress`
    auto report_until = [&](int step) {
        for (; progress && reported < step; ++reported) progress(n - (reported + 1), reported + 1 == n - 1);
    };
    std::vector<int> start(65537);
    for (int pass = 0; pass < passes; ++pass) {
        const int shift = 16 * pass;
        auto digit = [&](int r) { return static_cast<int>(bits[static_cast<std::size_t>(r - 1)] >> shift & 0xFFFF); };
        std::fill(start.begin(), start.end(), 0);
        for (int r : order) ++start[static_cast<std::size_t>(digit(r) + 1)];
        // A pass in which every key has the same digit would change nothing.
        if (std::find(start.begin(), start.end(), n) == start.end()) {
            for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
            for (int r : order) next[static_cast<std::size_t>(start[static_cast<std::size_t>(digit(r))]++)] = r;
            order.swap(next);
        }
        report_until(static_cast<int>(static_cast<long long>(n - 1) * (pass + 1) / passes));
    }
    report_until(n - 1);
    return order;
}

// The screens of one sorter, by phase.
struct ScreenLine {
    int row, col;
    std::string_view text;
};
struct SortScreens {
    bool normal_colour_first = false;  // colour `color_normal` before the first clear
    bool clear_first = false;          // a cleared screen before reading
    std::vector<ScreenLine> reading;   // the titles of the reading phase
    bool countdown_reading = false;
    ScreenLine writing{12, 30, writing_title};
    bool countdown_writing = false;
};

// The screens of RANKER2 and RANKER4: the normal colour, a cleared screen, the reading
// and writing titles at row 12, column 28, each with its countdown.
inline SortScreens counted_screens() {
    SortScreens screens;
    screens.normal_colour_first = true;
    screens.clear_first = true;
    screens.reading = {{12, 28, reading_title}};
    screens.countdown_reading = true;
    screens.writing = {12, 28, writing_title};
    screens.countdown_writing = true;
    return screens;
}

// A whole sort: the file, how to take its key, what to write back, what to show.
template <class Key>
struct SortPlan {
    std::string file_name;
    int record_length = 0;
    std::function<Key(const datafiles::Record&)> key_of;
    // Called for each record in the new order before it is written; false leaves the
    // record out. Empty: every record is written unchanged.
    std::function<bool(datafiles::Record&, const Key&)> prepare;
    SortScreens screens;
};

// The file is replaced in two steps so that under its name there is at every moment
// either the old file or the complete new one, whatever happens in between:
// write_temp writes the records of the new order to a fresh TEMP.$$$ (a TEMP.$$$ left
// by a broken run is discarded first) and makes it durable; replace_with_temp then
// puts it in the place of the old file in one step.
// `next_record(i)` gives record i (from 1) of the new order, or nothing to leave it out.
void write_temp(int count, const std::function<const datafiles::Record*(int)>& next_record, Countdown* countdown);
void replace_with_temp(const std::string& file_name);

// Raises "Bad data error." for a record length no file can have.
void check_job(const std::string& file_name, int record_length);

// A phase's title, at once on the screen (the phase may take a while).
void show_title(const ScreenLine& line);

// Reads, sorts and replaces the file with the plan's screens; the caller hands over.
template <class Key>
void sort_file(const SortPlan<Key>& plan) {
    using common::ctx;
    using common::guarded;
    const SortScreens& screens = plan.screens;

    // Reading: every key, and the record numbers they belong to.
    if (screens.normal_colour_first) common::set_color(ctx().color_normal);
    if (screens.clear_first) common::clear_screen();
    datafiles::RecordFile file;
    std::vector<Key> keys;
    guarded(place::reading, [&] {
        check_job(plan.file_name, plan.record_length);
        file.open(plan.file_name, plan.record_length);
        for (const ScreenLine& line : screens.reading) show_title(line);
        const int n = file.count();
        keys.clear();
        keys.reserve(static_cast<std::size_t>(n));
        Countdown countdown;
        datafiles::Record record;
        for (int i = 1; i <= n; ++i) {
            file.read_into(i, record);
            keys.push_back(plan.key_of(record));
            if (screens.countdown_reading) countdown.show(n - i, i == n);
        }
    });
    const int n = static_cast<int>(keys.size());

    // Sorting, with the countdown of the steps.
    common::set_color(ctx().color_normal);
    common::clear_screen();
    show_title({12, 33, sorting_title});
    std::vector<int> order = guarded(place::sorting, [&] {
        Countdown countdown;
        return sorted_order(keys, [&](int remaining, bool last) { countdown.show(remaining, last); });
    });

    // Writing the new order to TEMP.$$$ and putting it in the file's place.
    common::set_color(ctx().color_normal);
    common::clear_screen();
    show_title(screens.writing);
    guarded(place::writing, [&] {
        Countdown countdown;
        datafiles::Record record;
        write_temp(
            n,
            [&](int i) -> const datafiles::Record* {
                int r = order[static_cast<std::size_t>(i - 1)];
                file.read_into(r, record);
                if (plan.prepare && !plan.prepare(record, keys[static_cast<std::size_t>(r - 1)])) return nullptr;
                return &record;
            },
            screens.countdown_writing ? &countdown : nullptr);
    });
    guarded(place::replacing, [&] {
        file.close();
        replace_with_temp(plan.file_name);
    });

    common::set_color(ctx().color_normal);
}

}  // namespace sorting
