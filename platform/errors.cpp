#include "platform/errors.h"

#include <cerrno>
#include <cstring>

namespace platform {

int code_from_errno(int err, FileOp op) {
    switch (err) {
    case ENOENT:
        // A missing file on a plain open is "File was not found."; a missing directory
        // when a file is made is a path the user typed wrong.
        return op == FileOp::open_write ? code::path_not_found : code::file_not_found;
    case ENOTDIR: return code::path_not_found;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return code::bad_file_name;
    case EISDIR: return code::bad_file_name;  // a directory named where a file belongs
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return code::disk_full;
    case EROFS: return code::permission_denied;
    case EACCES:
    case EPERM: return op == FileOp::write || op == FileOp::open_write ? code::permission_denied : code::path_access_error;
    case EIO: return code::device_io_error;
    case EMFILE:
    case ENFILE: return code::too_many_files;
    case ENOMEM: return code::out_of_memory;
    case EEXIST: return code::file_exists;
    case EBADF: return code::bad_file_number;
    case ENXIO:
    case ENODEV: return code::device_unavailable;
    case ETIMEDOUT:
    case EAGAIN: return code::device_timeout;
    case EPIPE: return code::device_fault;
    case EBUSY: return code::path_access_error;
    default: return code::device_io_error;
    }
}

void raise_errno(int err, FileOp op, const std::string& what) {
    raise(code_from_errno(err, op), what + ": " + std::strerror(err));
}

}  // namespace platform
