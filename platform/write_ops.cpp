#include "platform/write_ops.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace platform {

int WriteOps::create(const std::string& path, mode_t mode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

ssize_t WriteOps::write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int WriteOps::fsync(int fd) {
    return ::fsync(fd);
}

int WriteOps::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}

int WriteOps::openToRead(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

WriteOps& realWriteOps() {
    static WriteOps real;
    return real;
}

}  // namespace platform
