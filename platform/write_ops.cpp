/*
 * Passes file operations to POSIX calls, looping where one call may not finish the job. The wait
 * retries after signals until its deadline. writeAll sends each piece through the given ops, so
 * overrides see them.
 */
#include "platform/write_ops.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace platform {

int WriteOps::create(int dir, const std::string& name, mode_t mode) {
    return ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

ssize_t WriteOps::write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int WriteOps::fsync(int fd) {
    return ::fsync(fd);
}

int WriteOps::rename(int dir, const std::string& from, const std::string& to) {
    return ::renameat(dir, from.c_str(), dir, to.c_str());
}

int WriteOps::openToRead(int dir, const std::string& name) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang.
    return ::openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
}

bool WriteOps::waitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // Recomputed each pass so signals do not extend the wait; rounding up keeps 0.4 ms from
        // becoming a zero timeout.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        const int n = ::poll(
            &ready, 1,
            static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, std::int64_t{1} << 30)));
        if (n >= 0 || errno != EINTR) {
            // A hang-up or error event also counts as ready; timeout and poll failure both give
            // false.
            return n > 0;
        }
    }
}

WriteOps& realWriteOps() {
    static WriteOps real;
    return real;
}

bool writeAll(int fd, std::string_view bytes, WriteOps& ops) {
    while (!bytes.empty()) {
        const ssize_t n = ops.write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            // A zero return sets no errno, and retrying could loop forever.
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace platform
