#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

// The system calls by which ProfileFile replaces a file: create the
// temporary beside it, write it, make it durable, rename it into place. Each
// returns what the call it stands for returns, with errno set on failure.
// The real calls are used unless a test installs others, to make one step
// fail the way a full disk or a read-only file system would.
class WriteOps {
  public:
    virtual ~WriteOps() = default;
    // open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode)
    virtual int create(const std::string& path, mode_t mode);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int rename(const std::string& from, const std::string& to);
};

// The calls every later write uses.
WriteOps& writeOps();

// Installs ops (nullptr: the real calls again) and returns the ones in use
// before (nullptr for the real ones), so a test can put them back. Not
// synchronised: meant for a test's set-up, with no write running.
WriteOps* setWriteOps(WriteOps* ops);

}  // namespace platform
