#pragma once

#include <functional>
#include <string>

#include "platform/write_ops.h"

namespace testing_support {

// Write ops to hand to the object under test once: they make the real calls
// until a Fault puts others in their place for a scope.
class SwitchableWriteOps : public platform::WriteOps {
  public:
    int create(int dir, const std::string& name, mode_t mode) override {
        return current().create(dir, name, mode);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        return current().write(fd, data, size);
    }
    int fsync(int fd) override { return current().fsync(fd); }
    int rename(int dir, const std::string& from, const std::string& to) override {
        return current().rename(dir, from, to);
    }
    int openToRead(int dir, const std::string& name) override {
        return current().openToRead(dir, name);
    }

    // ops stand in for the real calls while the Fault lives.
    class Fault {
      public:
        Fault(SwitchableWriteOps& switchable, platform::WriteOps& ops)
            : switchable_(switchable), previous_(switchable.inner_) {
            switchable_.inner_ = &ops;
        }
        ~Fault() { switchable_.inner_ = previous_; }
        Fault(const Fault&) = delete;
        Fault& operator=(const Fault&) = delete;

      private:
        SwitchableWriteOps& switchable_;
        platform::WriteOps* previous_;
    };

  private:
    platform::WriteOps& current() { return inner_ != nullptr ? *inner_ : platform::realWriteOps(); }

    platform::WriteOps* inner_ = nullptr;
};

// The real calls, counting the opens that start a read of the file and
// running afterOpen right after each, while the read is under way.
class ReadWatch : public platform::WriteOps {
  public:
    int opens = 0;
    std::function<void()> afterOpen;

    int openToRead(int dir, const std::string& name) override {
        const int fd = WriteOps::openToRead(dir, name);
        ++opens;
        if (afterOpen) {
            afterOpen();
        }
        return fd;
    }
};

}  // namespace testing_support
