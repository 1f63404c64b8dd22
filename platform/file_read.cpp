/*
 * Reads one whole regular file into memory under a size cap. The path overload lets findFile walk
 * to the folder, then hands over to the folder overload. That one opens, checks and reads through
 * a single descriptor, so the checks and the bytes concern the same file.
 */
#include "platform/file_read.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "platform/system_reason.h"

namespace platform {

LoadedFile loadFile(const FileInFolder& in, WriteOps& ops, off_t maxBytes) {
    LoadedFile out;
    // Non-blocking, so a FIFO in the file's place cannot hold the open.
    UniqueFd file(ops.openToRead(in.folder.get(), in.name));
    if (file.get() < 0) {
        // ENOENT and ENOTDIR keep the default result, Missing, without a reason.
        if (errno != ENOENT && errno != ENOTDIR) {
            out.result = LoadResult::Refused;
            out.reason = systemReason(errno);
        }
        return out;
    }
    // Refused stands until the read reaches the end, so each early return below only adds a
    // reason.
    out.result = LoadResult::Refused;
    if (::fstat(file.get(), &out.st) != 0) {
        out.reason = systemReason(errno);
        return out;
    }
    if (S_ISDIR(out.st.st_mode)) {
        out.reason = systemReason(EISDIR);
        return out;
    }
    if (!S_ISREG(out.st.st_mode)) {
        out.reason = "Not a regular file";
        return out;
    }
    if (out.st.st_size > maxBytes) {
        out.reason = systemReason(EFBIG);
        return out;
    }
    // The extra byte tells a full file from an oversized one: with maxBytes 10, limit is 11, so 10
    // bytes load and an 11th refuses.
    const auto limit = static_cast<std::size_t>(maxBytes) + 1;
    out.bytes.reserve(static_cast<std::size_t>(out.st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n =
            ::read(file.get(), buffer, std::min(sizeof buffer, limit - out.bytes.size()));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            out.reason = systemReason(errno);
            out.bytes.clear();
            return out;
        }
        // Reaching limit returns below, so the request was not empty and 0 means end of file.
        if (n == 0) {
            break;
        }
        out.bytes.append(buffer, static_cast<std::size_t>(n));
        if (out.bytes.size() == limit) {
            out.reason = systemReason(EFBIG);
            out.bytes.clear();
            return out;
        }
    }
    out.result = LoadResult::Loaded;
    return out;
}

LoadedFile loadFile(const std::string& path, WriteOps& ops, off_t maxBytes) {
    FileInFolder file;
    std::string reason;
    switch (findFile(path, false, file, reason)) {
        case FindResult::Found:
            return loadFile(file, ops, maxBytes);
        case FindResult::NoFolder:
            // A default LoadedFile is Missing.
            return {};
        case FindResult::Refused:
            break;
    }
    LoadedFile out;
    // No file at all is missing, not refused: every key then reads as its default.
    out.result = path.empty() ? LoadResult::Missing : LoadResult::Refused;
    out.reason = reason;
    return out;
}

}  // namespace platform
