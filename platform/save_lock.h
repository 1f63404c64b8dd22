#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/path_walk.h"
#include "platform/unique_fd.h"
#include "platform/write_ops.h"

namespace platform {

// Exclusive: every save; shared: a read that must see no save half done.
enum class LockMode { Exclusive, Shared };

// The name of the lock file beside a statistics file called fileName.
std::string lockFileName(const std::string& fileName);

// The mode a lock file beside a file of mode fileMode gets: read and write
// for the owner, and for the group and others only where they may write the
// file. Whoever may not write the file can then not even open the lock file,
// so no reader can hold a lock on it that a save would wait for.
mode_t lockFileMode(mode_t fileMode);

// The lock every save of one file holds while it reads, merges and replaces
// it, so two windows on one file never lose each other's games. It is a
// write lock (an open file description lock) on a lock file beside the
// file, made by the first save to need it with the file's owner and group
// and lockFileMode, and removed by the last holder to let go: whoever wants
// it after that checks that the name still names what it locked, and starts
// again on a new one when not. A read-only opener can neither hold nor block
// a write lock, and no lock a reader takes on the folder or the file itself
// (flock, or a read lock with fcntl) delays a save.
//
// Where no lock file is there and none can be made (a folder the player may
// not write, with a file the player may write in place), the file itself is
// write-locked instead, which a reader's read lock on it can hold up; a save
// with a lock file also waits for any save that locked the file so (with a
// read lock of its own, which no reader's lock holds up), and the latter
// gives way as soon as a lock file appears.
//
// Readers take it shared, which shuts out saves but not each other. A reader
// that may open no lock file reads without one: only a save writing the
// file in place could tear what it reads. Released when the object goes.
class SaveLock {
  public:
    // Waits for other holders through ops.waitReadable, for as long as they
    // make progress (the file is replaced or changed, the lock passes on, or
    // a holder reports progress): it gives up after a few seconds in which
    // nothing moved (longer on a machine busier than its cores), or at
    // ops.waitsEndBy().
    SaveLock(const FileInFolder& file, WriteOps& ops, LockMode mode);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // False when another holder kept the lock without moving, or the lock
    // file is unusable; reason says so.
    bool held() const { return held_; }
    // True when the lock shuts out every other holder, shared ones too
    // (false for a shared lock, and where the file system has no locks or
    // the save needs none: it goes on as a single window would).
    bool exclusive() const { return exclusive_; }
    const std::string& reason() const { return reason_; }
    // True when file (found again after the lock was taken) is in the folder
    // locked, that folder was not removed meanwhile, and its lock file (or
    // the file, where that was locked) is still the one locked: a folder
    // renamed or removed in between is one no other save will lock.
    bool locks(const FileInFolder& file) const;
    // Tells those waiting that this holder is still at work: a save of a
    // large file on a busy machine may take seconds.
    void progressed() const;

  private:
    enum class On { Nothing, LockFile, File };

    bool acquire(const FileInFolder& file, WriteOps& ops, LockMode mode);

    UniqueFd folder_;
    struct stat folderSt_ {};
    std::string name_;      // the file's
    std::string lockName_;  // the lock file's
    UniqueFd lock_;         // the lock file, or the file itself
    struct stat lockSt_ {};
    UniqueFd fileRead_;  // the file, read-locked to wait out a save locking it
    On on_ = On::Nothing;
    bool held_ = false;
    bool exclusive_ = false;
    std::string reason_;
};

}  // namespace platform
