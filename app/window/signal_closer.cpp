/*
 * Carries a signal from its handler to the Qt event loop through a non-blocking socket pair.
 * onSignal writes a byte to the end held in g_writeEnd, the notifier wakes on the other end, and
 * drain empties it and runs the callback once for all the bytes it read. The pair and the notifier
 * are ready before the handlers go in.
 */
#include "app/window/signal_closer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace app {

namespace {

// The write end of the socket: all a handler may reach, so the one global.
// -1 while no closer is installed.
std::atomic<int> g_writeEnd{-1};

void onSignal(int signalNumber) {
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    const int fd = g_writeEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const char byte = static_cast<char>(signalNumber);
        // A full socket drops the byte instead of blocking; those already in it wake the loop just
        // the same.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

SignalCloser::SignalCloser(std::function<void()> handler, QObject* parent)
    : QObject(parent), onSignal_(std::move(handler)) {
    if (g_writeEnd.load() >= 0) {
        return;  // another one is installed
    }
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        return;
    }
    readEnd_ = fds[1];
    g_writeEnd.store(fds[0]);
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &previous_[i]);
    }
}

SignalCloser::~SignalCloser() {
    if (!active()) {
        return;
    }
    // The old actions come back first, so a later signal no longer leads to onSignal while the
    // ends are closed.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    const int writeEnd = g_writeEnd.exchange(-1);
    ::close(writeEnd);
    delete notifier_;
    ::close(readEnd_);
}

void SignalCloser::drain() {
    char buffer[64];
    while (::read(readEnd_, buffer, sizeof buffer) > 0) {
    }
    if (onSignal_) {
        onSignal_();
    }
}

}  // namespace app
