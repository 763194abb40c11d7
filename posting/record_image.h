// A record file held whole in memory while a posting changes it: reads and writes by
// record number behave as they do on the file itself (a record past the end reads as
// zeros, writing past the end makes the file longer), so a posting computed on images
// gives exactly the files that writing record by record would have given.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>

#include "datafiles/record_file.h"

namespace posting {

class RecordImage {
public:
    RecordImage() = default;
    // A copy of the file's present bytes.
    explicit RecordImage(const datafiles::RecordFile& file);

    const std::string& name() const { return name_; }
    int record_length() const { return length_; }
    const std::string& bytes() const { return bytes_; }
    std::string take_bytes() { return std::move(bytes_); }
    // File length / record length, rounded to the nearest integer.
    int count() const { return datafiles::rounded_record_count(bytes_.size(), length_); }

    // Record n (from 1) into `r`, which keeps its buffer (no allocation per record).
    void read(int n, datafiles::Record& r) const {
        const std::size_t len = static_cast<std::size_t>(length_);
        const std::size_t start = static_cast<std::size_t>(n - 1) * len;
        if (n < 1 || r.length() != length_ || start + len > bytes_.size()) return read_slow(n, r);
        std::memcpy(r.bytes().data(), bytes_.data() + start, len);
    }
    void write(int n, const datafiles::Record& r) {
        const std::size_t len = static_cast<std::size_t>(length_);
        const std::size_t start = static_cast<std::size_t>(n - 1) * len;
        if (n < 1 || r.length() != length_ || start + len > bytes_.size()) return write_slow(n, r);
        std::memcpy(bytes_.data() + start, r.bytes().data(), len);
    }

private:
    // Past the end, a record number below 1, a buffer of another length.
    void read_slow(int n, datafiles::Record& r) const;
    void write_slow(int n, const datafiles::Record& r);
    std::string name_;
    int length_ = 0;
    std::string bytes_;
};

}  // namespace posting
