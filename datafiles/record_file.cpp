/*
 * Keeps a record file as bytes on disk plus a copy in memory. Opening, refreshing and appending
 * load the copy; reads and views are served from it; writes go to the file first and then into the
 * copy, so the two agree. A small side buffer supplies records that lie partly or wholly past the
 * end, and must be dropped whenever the copy changes. Line files are simpler: reading loads the
 * whole text at opening and moves a position through it, while writing appends straight to the
 * file.
 */
#include "datafiles/record_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/errors.h"

namespace datafiles {

// Numbers are copied between record bytes and variables without swapping, so a big-endian build
// would misread them.
static_assert(std::endian::native == std::endian::little, "record files are little-endian, as is this build target");

void field_outside(int offset) {
    platform::raise(platform::code::field_overflow, "field at " + std::to_string(offset) + " outside the record");
}

void Record::set(TextField f, std::string_view value) {
    check(f.offset, f.width);
    const std::size_t width = static_cast<std::size_t>(f.width);
    // For a field of 5, "AB" is stored as "AB" and three blanks, "ABCDEFG" as "ABCDE".
    const std::size_t take = std::min(value.size(), width);
    char* at = bytes_.data() + f.offset;
    // The value may be a view of this very record.
    if (take > 0) std::memmove(at, value.data(), take);
    // Blanks go in after the move; written earlier they could wipe out a value that is a view of
    // this record.
    std::memset(at + take, ' ', width - take);
}

void Record::set(Opaque f, std::string_view value) {
    check(f.offset, f.width);
    // Opaque bytes are neither padded nor cut. The equal width also keeps the replacement from
    // changing the record's length.
    if (static_cast<int>(value.size()) != f.width) platform::raise(platform::code::field_overflow, "opaque span width");
    bytes_.replace(static_cast<std::size_t>(f.offset), value.size(), value);
}

// With records of 10 bytes, 24 bytes count as 2 records, 25 (2.5) as 2 and 35 (3.5) as 4.
int rounded_record_count(std::uint64_t bytes, int record_length) {
    // A real division rounded to the nearest integer (halves to even), as the suite counts.
    double n = std::nearbyint(static_cast<double>(bytes) / record_length);
    // Tested while still a double, as converting one beyond the range of int is undefined.
    if (n > RecordFile::max_records)
        platform::raise(platform::code::numeric_overflow, "more than 32767 records");
    return static_cast<int>(n);
}

void RecordFile::open(const std::string& name, int record_length) {
    // Must be set before load, which needs it to count the records.
    length_ = record_length;
    file_.open(name, platform::OpenMode::read_write_create);
    load();
}

void RecordFile::open_existing(const std::string& name, int record_length) {
    // open would create a missing file, so the test has to come first.
    if (!platform::file_exists(name)) platform::raise(platform::code::file_not_found, name);
    open(name, record_length);
}

void FileCopy::resize(std::size_t n) {
    // Shrinking keeps the buffer. With a capacity of 100, asking for 125 bytes allocates 200;
    // asking then for 300 allocates 400.
    if (n > capacity_) {
        // Geometric growth: a file written record by record past its end is copied a
        // few times, not once a record.
        std::size_t capacity = std::max(n, capacity_ * 2);
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
        data_ = std::move(bigger);
        capacity_ = capacity;
    }
    // Needed even without a new buffer: after a cut, the old bytes still stand beyond size_ and
    // would show up again on growing.
    if (n > size_) std::memset(data_.get() + size_, 0, n - size_);
    size_ = n;
}

void FileCopy::release() {
    data_.reset();
    // The capacity must go to 0 with the buffer, or the next fill would read into a buffer that is
    // gone.
    size_ = capacity_ = 0;
}

void RecordFile::load() {
    std::uint64_t size = file_.size();
    try {
        // Called for its error only. A file with too many records is refused before any of it is
        // read, and the copy in memory stays as it was.
        rounded_record_count(size, length_);
    } catch (...) {
        file_.close();
        throw;
    }
    past_end_.clear();
    // The size asked for is only an upper bound: if fewer bytes are read, the copy takes the
    // shorter length.
    cache_.fill(static_cast<std::size_t>(size), [&](char* into, std::size_t n) { return file_.read_at(0, into, n); });
}

void RecordFile::refresh() { load(); }

void RecordFile::close() {
    file_.close();
    cache_.release();
    past_end_ = std::string();
}

// Counts the copy, so growth made by another program shows only after a refresh or an append. With
// records of 25 bytes, a file of 65 bytes counts 3 here but 2 in whole_records.
int RecordFile::count() const { return rounded_record_count(cache_.size(), length_); }

void RecordFile::refuse(int n) const {
    platform::raise(platform::code::bad_record_number, file_.name() + ": record " + std::to_string(n));
}

void RecordFile::copy_past_end(std::size_t start, char* out) const {
    const std::size_t length = static_cast<std::size_t>(length_);
    // The test against the size comes first because the unsigned subtraction would wrap for a
    // start past the end. With 60 bytes held and records of 25, start 50 copies 10 bytes and
    // leaves 15 zeros.
    const std::size_t take = start < cache_.size() ? std::min(cache_.size() - start, length) : 0;
    if (take > 0) std::memcpy(out, cache_.data() + start, take);
    std::memset(out + take, 0, length - take);
}

// Takes the cases read_into does not handle itself: a number below 1, a buffer of another length,
// or a record not wholly in the file. The resize gives the buffer the right length, so the next
// call can take the short way.
void RecordFile::read_into_otherwise(int n, std::string& bytes) const {
    if (n < 1) refuse(n);
    const std::size_t length = static_cast<std::size_t>(length_);
    bytes.resize(length);
    const std::size_t start = static_cast<std::size_t>(n - 1) * length;
    if (start + length <= cache_.size())
        std::memcpy(bytes.data(), cache_.data() + start, length);
    else
        copy_past_end(start, bytes.data());
}

RecordView RecordFile::view_past_end(std::size_t start) const {
    const std::size_t length = static_cast<std::size_t>(length_);
    // Empty means not built yet, which is why load and store clear it. The first half holds the
    // part record, the second half a record of zeros. With 60 bytes and records of 25, record 3
    // shows the first half and record 4 the second.
    if (past_end_.empty()) {
        past_end_.assign(2 * length, '\0');
        const std::size_t whole = static_cast<std::size_t>(whole_records()) * length;
        copy_past_end(whole, past_end_.data());
    }
    // Only the last record can lie partly in the file; every one after it is zeros.
    return RecordView(std::string_view(past_end_).substr(start < cache_.size() ? 0 : length, length));
}

// The copy is the caller's own and, unlike a view, outlives later writes.
Record RecordFile::read(int n) const { return view(n).copy(); }

void RecordFile::store(std::size_t start, const char* bytes, std::size_t n) {
    // A write beyond the end grows the copy, and resize fills the gap between with zeros.
    if (cache_.size() < start + n) cache_.resize(start + n);
    std::memcpy(cache_.data() + start, bytes, n);
    past_end_.clear();
}

void RecordFile::write(int n, const Record& r) {
    if (n < 1 || n > max_records) refuse(n);
    if (r.length() != length_) platform::raise(platform::code::field_overflow, "record of the wrong length");
    std::size_t start = static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(length_);
    // The file comes before the copy: should this write raise an error, the copy still shows the
    // old record.
    file_.write_at(start, r.bytes().data(), r.bytes().size());
    store(start, r.bytes().data(), r.bytes().size());
}

void RecordFile::write_run(int first, const std::vector<Record>& records) {
    if (records.empty()) return;
    // Three records from record 5 on end at 7.
    const int last = first + static_cast<int>(records.size()) - 1;
    if (first < 1 || last > max_records) refuse(last);
    std::string bytes;
    bytes.reserve(records.size() * static_cast<std::size_t>(length_));
    for (const Record& r : records) {
        // Lengths are checked while gathering, so one wrong record stops the run before anything
        // is written.
        if (r.length() != length_) platform::raise(platform::code::field_overflow, "record of the wrong length");
        bytes += r.bytes();
    }
    std::size_t start = static_cast<std::size_t>(first - 1) * static_cast<std::size_t>(length_);
    file_.write_at(start, bytes.data(), bytes.size());
    store(start, bytes.data(), bytes.size());
}

// Lock, load, count, write, unlock: the order matters. If the copy shows 10 records and another
// station has added an 11th, loading under the lock reveals it and this record becomes 12 instead
// of overwriting it. The lock is given up on errors too.
int RecordFile::append(const Record& r) {
    file_.lock();
    int n;
    try {
        load();
        n = count() + 1;
        write(n, r);
    } catch (...) {
        file_.unlock();
        throw;
    }
    file_.unlock();
    return n;
}

double leading_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // Only a sign, digits and one point are gathered, so strtod never sees the exponents, hex or
    // "inf" it would accept. "-12.5.3" gives -12.5, "1E5" gives 1, and "." gives 0.
    std::string s;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) s += text[i++];
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            s += c;
            digits = true;
        } else if (c == '.' && !point) {
            s += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    // A number too long for a double (hundreds of digits typed) counts as no number.
    double v = std::strtod(s.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
}

void LineFile::open(const std::string& name, Mode mode) {
    mode_ = mode;
    content_.clear();
    pos_ = 0;
    switch (mode) {
    case Mode::read:
        file_.open(name, platform::OpenMode::read_only);
        content_.resize(static_cast<std::size_t>(file_.size()));
        // Cuts the text to the bytes actually read.
        content_.resize(file_.read_at(0, content_.data(), content_.size()));
        break;
    case Mode::write: file_.open(name, platform::OpenMode::write_truncate); break;
    case Mode::append: file_.open(name, platform::OpenMode::append); break;
    }
}

void LineFile::close() {
    file_.close();
    content_.clear();
    pos_ = 0;
}

// An empty line comes back as an empty text, distinct from the end of the file. "A", CR LF, CR LF,
// "B" gives "A", "" and "B"; a line end that closes the file adds no further line.
std::optional<std::string> LineFile::read_line() {
    if (at_end()) return std::nullopt;
    std::size_t end = content_.find('\n', pos_);
    std::string line = content_.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_);
    pos_ = end == std::string::npos ? content_.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Takes one item and the one separator after it, so "A,,B" gives "A", "" and "B". An item that
// ends its line leaves the position at the start of the next line, where read_line can go on.
std::string LineFile::read_item() {
    while (pos_ < content_.size() && (content_[pos_] == ' ' || content_[pos_] == '\t')) ++pos_;
    if (at_end()) platform::raise(platform::code::input_past_end, "line file ends before the item");
    std::string item;
    auto line_end = [&](std::size_t p) { return content_[p] == '\r' || content_[p] == '\n'; };
    // Within quotes, commas and blanks belong to the item: "SMITH, J" stays whole. A missing
    // closing quote ends the item at the line end.
    if (content_[pos_] == '"') {
        ++pos_;
        while (pos_ < content_.size() && content_[pos_] != '"' && !line_end(pos_)) item += content_[pos_++];
        if (pos_ < content_.size() && content_[pos_] == '"') ++pos_;
        // Whatever follows the closing quote up to the separator is not part of the item.
        while (pos_ < content_.size() && content_[pos_] != ',' && !line_end(pos_)) ++pos_;
    } else {
        while (pos_ < content_.size() && content_[pos_] != ',' && !line_end(pos_)) item += content_[pos_++];
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
    }
    // Consume the separator: a comma, or the line end.
    if (pos_ < content_.size()) {
        if (content_[pos_] == ',') {
            ++pos_;
        } else {
            // CR LF is taken as one line end; a lone CR or LF also counts as one.
            if (content_[pos_] == '\r') ++pos_;
            if (pos_ < content_.size() && content_[pos_] == '\n') ++pos_;
        }
    }
    return item;
}

double LineFile::read_number_item() { return leading_number(read_item()); }

void LineFile::write_line(std::string_view text) {
    std::string line(text);
    // Text and line end go out in a single append. A line break inside `text` would be read back
    // as further lines.
    line += "\r\n";
    file_.append(line);
}

}  // namespace datafiles
