#include "app/background/thread_doorbell.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <utility>

namespace app {

void ThreadDoorbell::Bell::ring() {
    const std::lock_guard lock(mutex_);
    if (writeEnd_ >= 0) {
        const char byte = 1;
        // A full socket already holds a ring the owner has yet to read.
        [[maybe_unused]] const ssize_t n = ::write(writeEnd_, &byte, 1);
    }
}

ThreadDoorbell::ThreadDoorbell(std::function<void()> onRing, QObject* parent)
    : QObject(parent), onRing_(std::move(onRing)), bell_(std::make_shared<Bell>()) {
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        return;  // out of descriptors: a doorbell that rings nothing (valid() says so)
    }
    bell_->writeEnd_ = fds[0];
    readEnd_ = fds[1];
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
}

ThreadDoorbell::~ThreadDoorbell() {
    if (!valid()) {
        return;
    }
    {
        const std::lock_guard lock(bell_->mutex_);
        ::close(bell_->writeEnd_);
        bell_->writeEnd_ = -1;
    }
    delete notifier_;
    ::close(readEnd_);
}

void ThreadDoorbell::drain() {
    char buffer[64];
    while (::read(readEnd_, buffer, sizeof buffer) > 0) {
    }
    if (onRing_) {
        onRing_();
    }
}

}  // namespace app
