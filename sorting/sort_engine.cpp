#include "sorting/sort_engine.h"

#include <algorithm>

#include "common/picture.h"
#include "common/program.h"
#include "datafiles/sort_control.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace sorting {

std::string without_trailing_blanks(std::string_view text) {
    auto end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

SortJob read_sort_job() {
    using datafiles::SortControlRecord;
    datafiles::RecordFile control(std::string(SortControlRecord::file_name), SortControlRecord::length);
    datafiles::Record r = control.read(1);
    control.close();
    SortJob job;
    job.return_program = without_trailing_blanks(r.get(SortControlRecord::return_program));
    // The name field is padded with blanks, which no file name of the suite ends in.
    job.file_name = without_trailing_blanks(r.get(SortControlRecord::sort_file_name));
    job.record_length = r.get(SortControlRecord::sort_record_length);
    job.key_offset = r.get(SortControlRecord::sort_key_offset);
    return job;
}

void put_last_characters(int value, int width, char* out) {
    // The number's text is a blank or "-", then the digits; it is written from its
    // last character backwards, and what does not fit is cut off at the left.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    int at = width;
    do {
        out[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0 && at > 0);
    if (at > 0) out[--at] = value < 0 ? '-' : ' ';
    while (at > 0) out[--at] = ' ';
}

std::string last_characters(int value, int width) {
    std::string text(static_cast<std::size_t>(width), ' ');
    put_last_characters(value, width, text.data());
    return text;
}

int last_characters_value(int value, int width) {
    int limit = 1;
    for (int i = 0; i < width; ++i) limit *= 10;
    // A number keeps its sign only when the sign still fits into the characters.
    if (value >= 0) return value % limit;
    int magnitude = -value;
    return magnitude < limit / 10 ? value : magnitude % limit;
}

TextKey text_key(std::string_view text) {
    // Blank, "-" and the digits, in their code order.
    auto rank = [](char c) -> std::uint64_t { return c == ' ' ? 0 : c == '-' ? 1 : static_cast<std::uint64_t>(c - '0' + 2); };
    TextKey key;
    for (std::size_t i = 0; i < 16; ++i) key.packed = key.packed << 4 | (i < text.size() ? rank(text[i]) : 0);
    return key;
}

Countdown::Countdown() = default;

std::chrono::nanoseconds& Countdown::interval() {
    static std::chrono::nanoseconds every = std::chrono::milliseconds(15);
    return every;
}

void Countdown::show(int remaining, bool last) {
    const bool first = calls_++ == 0;
    if (!first && !last && interval().count() > 0) {
        // Reading the clock costs more than a step of the work; look at it now and then.
        if (calls_ % 128 != 0) return;
        if (clock::now() - drawn_at_ < interval()) return;
    }
    draw(remaining);
}

void Countdown::draw(int remaining) {
    common::locate(14, 36);
    common::show_cursor(true);
    common::print(common::format_picture("####", remaining));
    common::flush_screen();
    drawn_at_ = clock::now();
}

void show_title(const ScreenLine& line) {
    common::locate(line.row, line.col);
    common::show_cursor(true);
    common::print_line(line.text);
    common::flush_screen();
}

void check_job(const std::string& file_name, int record_length) {
    if (record_length < 1)
        platform::raise(platform::code::illegal_function_call,
                        "record length " + std::to_string(record_length) + " in the sort job");
    // A job read from a missing SORT.DAT, or written from a missing PASSINFO, names no
    // file: asking the operator again and again could not mend it.
    bool unprintable = std::any_of(file_name.begin(), file_name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (file_name.empty() || unprintable)
        platform::raise(platform::code::illegal_function_call, "the sort job names no file");
}

void write_temp(int count, const std::function<const datafiles::Record*(int)>& next_record, Countdown* countdown) {
    const std::string temp(temp_file_name);
    // Whatever a broken run left behind is not part of this sort.
    platform::delete_file(temp);
    platform::File out(temp, platform::OpenMode::write_truncate);
    // The records go out in blocks: one system call per record would cost more than
    // the whole sort.
    constexpr std::size_t block = 1024 * 1024;
    std::string pending;
    pending.reserve(block * 2);
    for (int i = 1; i <= count; ++i) {
        if (const datafiles::Record* r = next_record(i)) {
            pending += r->bytes();
            if (pending.size() >= block) {
                out.append(pending);
                pending.clear();
            }
        }
        if (countdown) countdown->show(count - i, i == count);
    }
    out.append(pending);
    // On the disk before it takes the old file's place, or a crash could leave an
    // empty file under the old name.
    out.sync();
    out.close();
}

void replace_with_temp(const std::string& file_name) {
    platform::copy_file_mode(file_name, std::string(temp_file_name));
    platform::rename_file(std::string(temp_file_name), file_name);
    platform::sync_directory_of(file_name);
}

void run_sort_job(void (*sort)(const SortJob&)) {
    SortJob job = common::guarded(place::read_job, [] { return read_sort_job(); });
    sort(job);
    common::hand_over(job.return_program);
}

}  // namespace sorting
