#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/executor.h"
#include "platform/write_ops.h"

class QEventLoop;
class QObject;
class QTimer;

namespace app {

// The calls by which the window saves: those of the ops it was given, but
// for the wait while another program's save holds the lock. That wait runs
// a local event loop that leaves out the player's input, so the window goes
// on painting and nothing the player does starts anything meanwhile. Used on
// the GUI thread only.
class SaveWait : public platform::WriteOps {
  public:
    // context: the object the calls after a wait are queued on; pool: where
    // the blocking request for the lock runs, which must outlive this.
    SaveWait(platform::WriteOps& inner, platform::Executor& pool, QObject* context);

    int create(int dir, const std::string& name, mode_t mode) override {
        return inner_.create(dir, name, mode);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        return inner_.write(fd, data, size);
    }
    int fsync(int fd) override { return inner_.fsync(fd); }
    int rename(int dir, const std::string& from, const std::string& to) override {
        return inner_.rename(dir, from, to);
    }
    int openToRead(int dir, const std::string& name) override {
        return inner_.openToRead(dir, name);
    }
    bool waitReadable(int fd, std::chrono::steady_clock::time_point deadline) override;
    std::chrono::steady_clock::time_point waitsEndBy() const override { return endBy_; }
    platform::Executor* lockWaits() override { return &pool_; }

    // True while a save waits: nothing that saves may start then.
    bool waiting() const { return loop_ != nullptr; }
    // No wait lasts past until from now on, the one under way included.
    void endWaitsBy(std::chrono::steady_clock::time_point until);
    // Runs then from the event loop once the wait under way is over, or now
    // when none is. A later call replaces one still to run.
    void afterWait(std::function<void()> then);

  private:
    platform::WriteOps& inner_;
    platform::Executor& pool_;
    QObject* context_;
    QEventLoop* loop_ = nullptr;
    QTimer* timer_ = nullptr;
    std::chrono::steady_clock::time_point deadline_{};
    std::chrono::steady_clock::time_point endBy_ = std::chrono::steady_clock::time_point::max();
    std::function<void()> afterWait_;
};

}  // namespace app
