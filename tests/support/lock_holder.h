#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/file_store.h"
#include "platform/save_lock.h"
#include "platform/write_ops.h"

namespace testing_support {

// The real calls, but no wait for a lock at all: a lock held by anyone else
// is given up on at once.
class NoWaitOps : public platform::WriteOps {
  public:
    std::chrono::steady_clock::time_point waitsEndBy() const override {
        return std::chrono::steady_clock::time_point::min();
    }
};

// Another program's save (or, shared, its read) holding the lock of the
// statistics file at path, as a stopped one would, until released. The
// file's folder must be there.
class LockHolder {
  public:
    explicit LockHolder(const std::string& path,
                        platform::LockMode mode = platform::LockMode::Exclusive) {
        std::string reason;
        EXPECT_EQ(platform::findFile(path, false, file_, reason), platform::FindResult::Found)
            << path << ": " << reason;
        lock_.emplace(file_, ops_, mode);
        EXPECT_TRUE(lock_->held()) << lock_->reason();
    }
    void release() { lock_.reset(); }
    platform::SaveLock& lock() { return *lock_; }

  private:
    NoWaitOps ops_;
    platform::FileInFolder file_;
    std::optional<platform::SaveLock> lock_;
};

// Whether a save (Exclusive) or a reader (Shared) could take the lock of the
// statistics file at path right now.
inline bool mayLock(const std::string& path, platform::LockMode mode) {
    platform::FileInFolder file;
    std::string reason;
    if (platform::findFile(path, false, file, reason) != platform::FindResult::Found) {
        return false;
    }
    NoWaitOps ops;
    const platform::SaveLock lock(file, ops, mode);
    return lock.held() && (mode == platform::LockMode::Shared || lock.exclusive());
}

}  // namespace testing_support
