/*
 * Carries a signal out of its handler and into Qt's event loop through a local socket pair. The
 * handler writes one byte to one end; a notifier on the other wakes the loop, which empties the
 * socket and then makes the stored call. The descriptors are file-level state because a plain
 * signal handler is given no object.
 */
#include "app/signal_closer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <csignal>

namespace app {

namespace {

// The write end of the self-pipe: the only thing a signal handler may touch.
int g_signalFd = -1;

void onSignal(int signalNumber) {
    const char byte = static_cast<char>(signalNumber);
    if (g_signalFd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(g_signalFd, &byte, 1);
    }
}

int g_fds[2] = {-1, -1};

}  // namespace

SignalCloser::SignalCloser(std::function<void()> handler, QObject* parent)
    : QObject(parent), onSignal_(std::move(handler)) {
    // Non-blocking matters at both ends: the write cannot stall inside the handler, and the loop
    // in drain() ends once the socket is empty. On failure no handler is installed.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0) {
        return;
    }
    g_signalFd = g_fds[0];
    notifier_ = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(s, &action, nullptr);
    }
}

SignalCloser::~SignalCloser() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(s, &action, nullptr);
    }
    g_signalFd = -1;
    for (int& fd : g_fds) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

// Reads everything waiting first, so several signals that arrive close together lead to one call.
void SignalCloser::drain() {
    char buffer[64];
    while (::read(g_fds[1], buffer, sizeof buffer) > 0) {
    }
    if (onSignal_) {
        onSignal_();
    }
}

}  // namespace app
