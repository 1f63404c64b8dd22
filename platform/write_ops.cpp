#include "platform/write_ops.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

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
    return ::openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
}

WriteOps& realWriteOps() {
    static WriteOps real;
    return real;
}

}  // namespace platform
