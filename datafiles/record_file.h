// Fixed-length record files and line files, the two kinds of file every program of the
// suite keeps its data in. A record file is read through a copy of the file held in
// memory (a scan costs no system call per record); every write goes to the file at once.
#pragma once
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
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

// The record buffer: the bytes of one record and typed access to its fields.
class Record {
public:
    Record() = default;
    explicit Record(int length) : bytes_(static_cast<std::size_t>(length), '\0') {}
    explicit Record(std::string bytes) : bytes_(std::move(bytes)) {}

    int length() const { return static_cast<int>(bytes_.size()); }
    const std::string& bytes() const { return bytes_; }
    std::string& bytes() { return bytes_; }

    // Text fields keep their padding blanks when read; a value is padded with blanks
    // or cut to the width when set. The typed reads and writes are inline (reports
    // read millions of fields); a field outside the record still raises 50.
    std::string get(TextField f) const {
        check(f.offset, f.width);
        return bytes_.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
    }
    void set(TextField f, std::string_view value);
    std::int16_t get(Int16Field f) const { return read_as<std::int16_t>(f.offset); }
    void set(Int16Field f, std::int16_t value) { write_as(f.offset, value); }
    float get(Real4Field f) const { return read_as<float>(f.offset); }
    void set(Real4Field f, float value) { write_as(f.offset, value); }
    double get(Real8Field f) const { return read_as<double>(f.offset); }
    void set(Real8Field f, double value) { write_as(f.offset, value); }
    std::string get(Opaque f) const {
        check(f.offset, f.width);
        return bytes_.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
    }
    void set(Opaque f, std::string_view value);

    // Fields made of several values (an account number, a row of month amounts) know
    // how to read and write themselves through the simple kinds above.
    template <class F>
        requires requires(const F& f, const Record& r) { f.read_from(r); }
    auto get(const F& f) const {
        return f.read_from(*this);
    }
    template <class F, class V>
        requires requires(const F& f, Record& r, const V& v) { f.write_to(r, v); }
    void set(const F& f, const V& v) {
        f.write_to(*this, v);
    }

private:
    void check(int offset, int width) const {
        if (offset < 0 || width < 0 || offset > length() - width) [[unlikely]]
            outside(offset);
    }
    [[noreturn]] static void outside(int offset);
    template <class T>
    T read_as(int offset) const {
        check(offset, static_cast<int>(sizeof(T)));
        T v;
        std::memcpy(&v, bytes_.data() + offset, sizeof(T));
        return v;
    }
    template <class T>
    void write_as(int offset, T value) {
        check(offset, static_cast<int>(sizeof(T)));
        std::memcpy(bytes_.data() + offset, &value, sizeof(T));
    }
    std::string bytes_;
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
    // Record n (from 1); bytes past the end of the file read as zeros.
    Record read(int n) const;
    // The same into `r`, whose buffer is reused (a scan of every record allocates nothing).
    void read_into(int n, Record& r) const;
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
    platform::File file_;
    int length_ = 0;
    std::string cache_;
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
