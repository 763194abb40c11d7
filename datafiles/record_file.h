// Fixed-length record files and line files, the two kinds of file every program of the
// suite keeps its data in. A record file is read through a copy of the file held in
// memory (a scan costs no system call per record); every write goes to the file at once.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace datafiles {

// Field kinds at fixed byte offsets of a record.
struct TextField {
    int offset, width;
};
struct Int16Field {
    int offset;
    static constexpr int width = 2;
};
struct Real4Field {
    int offset;
    static constexpr int width = 4;
};
struct Real8Field {
    int offset;
    static constexpr int width = 8;
};
// Bytes this system does not interpret: kept as they are when a record is rewritten.
struct Opaque {
    int offset, width;
};

// Raises 50 for a field at `offset` that lies outside its record.
[[noreturn]] void field_outside(int offset);

// The typed reads that a record buffer and a view of a record share. Text fields keep
// their padding blanks when read. The reads are inline (reports read millions of
// fields); a field outside the record still raises 50.
template <class Self>
class FieldReads {
public:
    std::string get(TextField f) const { return std::string(span(f.offset, f.width)); }
    std::int16_t get(Int16Field f) const { return read_as<std::int16_t>(f.offset); }
    float get(Real4Field f) const { return read_as<float>(f.offset); }
    double get(Real8Field f) const { return read_as<double>(f.offset); }
    std::string get(Opaque f) const { return std::string(span(f.offset, f.width)); }
    // A text field's characters as they stand in the record, without a copy.
    std::string_view get_view(TextField f) const { return span(f.offset, f.width); }

    // Fields made of several values (an account number, a row of month amounts) know
    // how to read themselves through the simple kinds above.
    template <class F>
        requires requires(const F& f, const Self& r) { f.read_from(r); }
    auto get(const F& f) const {
        return f.read_from(self());
    }

protected:
    void check(int offset, int width) const {
        if (offset < 0 || width < 0 || offset > self().length() - width) [[unlikely]]
            field_outside(offset);
    }

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
    std::string_view span(int offset, int width) const {
        check(offset, width);
        return std::string_view(self().bytes().data() + offset, static_cast<std::size_t>(width));
    }
    template <class T>
    T read_as(int offset) const {
        check(offset, static_cast<int>(sizeof(T)));
        T v;
        std::memcpy(&v, self().bytes().data() + offset, sizeof(T));
        return v;
    }
};

// The record buffer: the bytes of one record and typed access to its fields.
class Record : public FieldReads<Record> {
public:
    Record() = default;
    explicit Record(int length) : bytes_(static_cast<std::size_t>(length), '\0') {}
    explicit Record(std::string bytes) : bytes_(std::move(bytes)) {}

    int length() const { return static_cast<int>(bytes_.size()); }
    const std::string& bytes() const { return bytes_; }
    std::string& bytes() { return bytes_; }

    // A value is padded with blanks or cut to the width when set.
    void set(TextField f, std::string_view value);
    void set(Int16Field f, std::int16_t value) { write_as(f.offset, value); }
    void set(Real4Field f, float value) { write_as(f.offset, value); }
    void set(Real8Field f, double value) { write_as(f.offset, value); }
    void set(Opaque f, std::string_view value);
    template <class F, class V>
        requires requires(const F& f, Record& r, const V& v) { f.write_to(r, v); }
    void set(const F& f, const V& v) {
        f.write_to(*this, v);
    }

private:
    template <class T>
    void write_as(int offset, T value) {
        check(offset, static_cast<int>(sizeof(T)));
        std::memcpy(bytes_.data() + offset, &value, sizeof(T));
    }
    std::string bytes_;
};

// A read-only look at the bytes of a record without a copy of them, with the same typed
// reads as Record. A view of a file's record (RecordFile::view) stays valid until the
// file is written, refreshed or closed; a view of a Record until the Record changes.
class RecordView : public FieldReads<RecordView> {
public:
    RecordView() = default;
    explicit RecordView(std::string_view bytes) : bytes_(bytes) {}
    RecordView(const Record& r) : bytes_(r.bytes()) {}
    RecordView(const Record&&) = delete;  // a view of a temporary would outlive it

    int length() const { return static_cast<int>(bytes_.size()); }
    std::string_view bytes() const { return bytes_; }
    // A Record of these bytes, to change or keep.
    Record copy() const { return Record(std::string(bytes_)); }

private:
    std::string_view bytes_;
};

// The copy of a file held in memory. It is filled by reading the file into it, so it is
// not zeroed first (that cost as much as the reading); the bytes a write past the end
// leaves between are zeros, as the file reads them.
class FileCopy {
public:
    FileCopy() = default;
    // A copy moved from holds nothing, as a moved-from text does (its file may be opened
    // again).
    FileCopy(FileCopy&& o) noexcept
        : data_(std::move(o.data_)), size_(std::exchange(o.size_, 0)), capacity_(std::exchange(o.capacity_, 0)) {}
    FileCopy& operator=(FileCopy&& o) noexcept {
        data_ = std::move(o.data_);
        size_ = std::exchange(o.size_, 0);
        capacity_ = std::exchange(o.capacity_, 0);
        return *this;
    }

    std::size_t size() const { return size_; }
    const char* data() const { return data_.get(); }
    char* data() { return data_.get(); }
    // Replaces what is held by what `read(buffer, n)` puts into a buffer of `n` bytes
    // (it returns the bytes it read, at most n). When it fails, what was held is kept,
    // cut or padded with zeros to `n` bytes.
    template <class Read>
    void fill(std::size_t n, Read read) {
        std::unique_ptr<char[]> fresh;
        char* into = data_.get();
        if (n > capacity_) {
            fresh = std::make_unique_for_overwrite<char[]>(n);
            into = fresh.get();
        }
        std::size_t got;
        try {
            got = read(into, n);
        } catch (...) {
            resize(n);
            throw;
        }
        if (fresh) {
            data_ = std::move(fresh);
            capacity_ = n;
        }
        size_ = got < n ? got : n;
    }
    // Cuts or grows to `n` bytes, new bytes zero, keeping what is held.
    void resize(std::size_t n);
    void release();

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

// A record file opened for reading and writing; opening a missing name creates it.
class RecordFile {
public:
    static constexpr int max_records = 32767;

    RecordFile() = default;
    RecordFile(const std::string& name, int record_length) { open(name, record_length); }

    // Raises 6 ("Number too large.") for a file of more than 32767 records.
    void open(const std::string& name, int record_length);
    // Opens an existing file only (53 when it is missing); for files that must exist.
    void open_existing(const std::string& name, int record_length);
    void close();
    bool is_open() const { return file_.is_open(); }
    const std::string& name() const { return file_.name(); }
    int record_length() const { return length_; }

    // File length / record length, rounded to the nearest integer.
    int count() const;
    // The records the file holds in full (a part record at the end not counted).
    int whole_records() const { return length_ > 0 ? static_cast<int>(cache_.size() / static_cast<std::size_t>(length_)) : 0; }
    std::uint64_t byte_size() const { return cache_.size(); }
    // The file's bytes as held in memory, valid until the file is written, refreshed or
    // closed: a program that keeps a whole file in memory takes them in one copy.
    std::string_view contents() const { return std::string_view(cache_.data(), cache_.size()); }
    // Record n (from 1); bytes past the end of the file read as zeros.
    Record read(int n) const;
    // The same into `r`, whose buffer is reused (a scan of every record allocates nothing).
    void read_into(int n, Record& r) const {
        const std::size_t length = static_cast<std::size_t>(length_);
        const std::size_t start = static_cast<std::size_t>(n - 1) * length;
        std::string& bytes = r.bytes();
        // A scan copies a whole record into a buffer of its length and nothing else.
        if (n >= 1 && bytes.size() == length && start + length <= cache_.size()) [[likely]]
            std::memcpy(bytes.data(), cache_.data() + start, length);
        else
            read_into_otherwise(n, bytes);
    }
    // Record n without a copy: the same bytes as read(n), valid until the file is
    // written, refreshed or closed. A scan that only reads its records takes a view of
    // each instead of copying it into a Record.
    RecordView view(int n) const {
        if (n < 1) [[unlikely]]
            refuse(n);
        const std::size_t length = static_cast<std::size_t>(length_);
        const std::size_t start = static_cast<std::size_t>(n - 1) * length;
        if (start + length <= cache_.size()) [[likely]]
            return RecordView(std::string_view(cache_.data() + start, length));
        return view_past_end(start);
    }
    // Writes record n (count + 1 appends); the record must have the file's length.
    void write(int n, const Record& r);
    // Writes `records` as records first, first + 1, ... in one write (a work file that
    // is filled in one piece instead of line by line).
    void write_run(int first, const std::vector<Record>& records);
    // Appends under an advisory lock, at the record number the file's length gives at
    // the moment of writing (two stations appending at once never share a record).
    int append(const Record& r);
    // Reads the file again (after another program or station may have changed it).
    void refresh();
    void sync() { file_.sync(); }

private:
    void load();
    void store(std::size_t start, const char* bytes, std::size_t n);
    [[noreturn]] void refuse(int n) const;
    void read_into_otherwise(int n, std::string& bytes) const;
    // A record that is not wholly in the file: what the file holds of it, then zeros.
    void copy_past_end(std::size_t start, char* out) const;
    RecordView view_past_end(std::size_t start) const;
    platform::File file_;
    int length_ = 0;
    FileCopy cache_;
    // The records a view past the end shows: the part record at the end, then a record
    // of zeros (made when first asked for, dropped when the file changes).
    mutable std::string past_end_;
};

int rounded_record_count(std::uint64_t bytes, int record_length);

// A line file: CR LF ended text lines, read as whole lines or as items.
class LineFile {
public:
    enum class Mode { read, write, append };
    LineFile() = default;
    // Reading a missing file is error 53; writing makes a new (empty) file.
    LineFile(const std::string& name, Mode mode) { open(name, mode); }
    void open(const std::string& name, Mode mode);
    void close();
    bool at_end() const { return pos_ >= content_.size(); }

    // The next whole line as it stands, commas included; nothing at the end of the file.
    std::optional<std::string> read_line();
    // The next item: leading blanks skipped, it ends at a comma or the line end, quotes
    // removed. Reading past the end is error 62.
    std::string read_item();
    // The next item as a number (0 when it does not start with one).
    double read_number_item();

    void write_line(std::string_view text);

private:
    platform::File file_;
    std::string content_;
    std::size_t pos_ = 0;
    Mode mode_ = Mode::read;
};

// The leading part of a text that forms a decimal number, as a value (0 when none).
double leading_number(std::string_view text);

}  // namespace datafiles
