#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class Executor;

// The system calls by which a save changes a file: create the temporary
// beside it, write it, make it durable, rename it into place; and the open
// with which every read of the file starts. Names are taken in a folder
// opened before (dir), never as paths, so nothing can be swapped under the
// save between the steps. Each returns what the call it stands for returns,
// with errno set on failure. This base makes the real calls; whoever builds
// a ProfileFile (or what sits on one) hands in the ops it is to use, so a
// test can hand in ones that fail a step the way a full disk or a read-only
// file system would.
class WriteOps {
  public:
    virtual ~WriteOps() = default;
    // openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode)
    virtual int create(int dir, const std::string& name, mode_t mode);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    // renameat(dir, from, dir, to)
    virtual int rename(int dir, const std::string& from, const std::string& to);
    // openat(dir, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)
    virtual int openToRead(int dir, const std::string& name);
    // Waits until fd is readable or deadline has passed; true when readable.
    // A save waits so for another program's save to let go of the lock (fd
    // is a pipe that becomes readable then); this base blocks in poll(), and
    // a window hands in ops that go on painting meanwhile.
    virtual bool waitReadable(int fd, std::chrono::steady_clock::time_point deadline);
    // The time by which every such wait must be over, however the lock's
    // holders are getting on (a wait otherwise lasts while they make
    // progress); none in this base. A window that must end soon brings it
    // forward.
    virtual std::chrono::steady_clock::time_point waitsEndBy() const {
        return std::chrono::steady_clock::time_point::max();
    }
    // The pool on which a waiting save's blocking request for the lock runs,
    // so the lock is handed on the moment it is free; it must outlive the
    // save. None in this base: a save then asks for the lock again at each
    // short look, and may be passed over by a waiter that asks between them.
    virtual Executor* lockWaits() { return nullptr; }
};

// The real calls. Stateless, so one instance serves every file.
WriteOps& realWriteOps();

// Writes all of bytes to fd through ops, going on after short writes and
// EINTR. False with errno set on failure; a write that takes nothing counts
// as a full disk (ENOSPC).
bool writeAll(int fd, std::string_view bytes, WriteOps& ops);

}  // namespace platform
