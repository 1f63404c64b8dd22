/*
 * Waits for a descriptor to become readable while a nested Qt event loop keeps running.
 * waitReadable leaves pointers to its local loop and timer in the object, so that code run from
 * that loop can ask waiting() or shorten the wait with endWaitsBy. Whatever ends the loop, the
 * result comes from a fresh poll.
 */
#include "app/window/save_wait.h"

#include <poll.h>

#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace app {

namespace {

int msUntil(std::chrono::steady_clock::time_point when) {
    // Rounded up, so 0.2 ms left gives a 1 ms timer, not one that fires before the deadline. A
    // past time gives 0, and the cap keeps a far deadline within int.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, std::int64_t{1} << 30));
}

bool readableNow(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0;
}

}  // namespace

SaveWait::SaveWait(platform::WriteOps& inner, platform::Executor& pool, QObject* context)
    : inner_(inner), pool_(pool), context_(context) {}

bool SaveWait::waitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
    deadline = std::min(deadline, endBy_);
    if (loop_ != nullptr) {
        return inner_.waitReadable(fd, deadline);  // not reached: one save at a time
    }
    if (std::chrono::steady_clock::now() < deadline && !readableNow(fd)) {
        QEventLoop loop;
        QSocketNotifier ready(fd, QSocketNotifier::Read);
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ready, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(msUntil(deadline));
        loop_ = &loop;
        timer_ = &timer;
        deadline_ = deadline;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // Cleared while the loop and timer still exist, so endWaitsBy never reaches a dead timer.
        loop_ = nullptr;
        timer_ = nullptr;
        if (afterWait_) {
            // Queued: the save that waited finishes first. A save waits in
            // several short spells; one that began meanwhile queues it again.
            QTimer::singleShot(0, context_, [this] {
                if (waiting()) {
                    return;
                }
                // Emptied before the call, so that several queued timers run it once and then()
                // may itself leave a new one.
                if (auto then = std::exchange(afterWait_, nullptr)) {
                    then();
                }
            });
        }
    }
    return readableNow(fd);
}

void SaveWait::endWaitsBy(std::chrono::steady_clock::time_point until) {
    endBy_ = std::min(endBy_, until);
    if (timer_ != nullptr && until < deadline_) {
        deadline_ = until;
        timer_->start(msUntil(until));
    }
}

void SaveWait::afterWait(std::function<void()> then) {
    if (waiting()) {
        afterWait_ = std::move(then);
    } else {
        then();
    }
}

}  // namespace app
