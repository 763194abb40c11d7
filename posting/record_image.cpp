/*
 * The slow halves of an in-memory record file: the header's inline read and write copy a record
 * that lies wholly inside the bytes and pass the other cases here, to be refused, filled out with
 * zeros or given room.
 */
#include "posting/record_image.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace posting {

// The file's bytes in one copy: the same bytes its records read as, a part-record at
// the end included.
RecordImage::RecordImage(const datafiles::RecordFile& file)
    : name_(file.name()), length_(file.record_length()), bytes_(file.contents()) {}

void RecordImage::read_slow(int n, datafiles::Record& r) const {
    if (n < 1) platform::raise(platform::code::bad_record_number, name_ + ": record " + std::to_string(n));
    const std::size_t len = static_cast<std::size_t>(length_);
    const std::size_t start = static_cast<std::size_t>(n - 1) * len;
    r.bytes().resize(len);
    // With records of 100 bytes and an image of 250, record 3 starts at 200: 50 bytes are copied
    // and 50 zeroed. Record 4 starts past the end and is all zeros.
    std::size_t have = start < bytes_.size() ? std::min(bytes_.size() - start, len) : 0;
    if (have > 0) std::memcpy(r.bytes().data(), bytes_.data() + start, have);
    if (have < len) std::memset(r.bytes().data() + have, 0, len - have);
}

void RecordImage::write_slow(int n, const datafiles::Record& r) {
    if (n < 1 || n > datafiles::RecordFile::max_records)
        platform::raise(platform::code::bad_record_number, name_ + ": record " + std::to_string(n));
    if (r.length() != length_) platform::raise(platform::code::field_overflow, "record of the wrong length");
    std::size_t start = static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(length_);
    // Records skipped over by the growth are zero bytes too.
    if (bytes_.size() < start + r.bytes().size()) bytes_.resize(start + r.bytes().size(), '\0');
    std::memcpy(bytes_.data() + start, r.bytes().data(), r.bytes().size());
}

}  // namespace posting
