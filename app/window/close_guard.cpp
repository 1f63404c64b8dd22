#include "app/window/close_guard.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <utility>

#include "app/dialogs/dialogs.h"
#include "app/window/save_failure.h"
#include "app/window/save_wait.h"

namespace app {

namespace {

// How long, after a signal, a save may still wait for another program's
// lock: the program must end soon, with or without that save.
constexpr auto kEndingWait = std::chrono::seconds(1);

void reportOnTerminal(const std::string& line) {
    std::fprintf(stderr, "brindlow: %s\n", line.c_str());
}

}  // namespace

CloseGuard::CloseGuard(QWidget& window, flow::GameFlow& flow, SaveWait& saveWait, Dialogs& dialogs,
                       std::function<void()> closeHelp)
    : window_(window),
      flow_(flow),
      saveWait_(saveWait),
      dialogs_(dialogs),
      closeHelp_(std::move(closeHelp)) {
#if QT_CONFIG(sessionmanager)
    QObject::connect(
        qApp, &QGuiApplication::commitDataRequest, &window_,
        [this](QSessionManager&) { saveAtLogout(); }, Qt::DirectConnection);
#endif
}

void CloseGuard::saveAtLogout() {
    if (saveWait_.waiting()) {
        // The save under way stores the records; the game is a file apart.
        flow_.keepGame();
        return;
    }
    flow_.saveNow([](const std::exception& error) { reportOnTerminal(errorLine(error)); });
}

bool CloseGuard::mayClose() {
    if (closed_) {
        return true;
    }
    // The window manager's close button still reaches a window whose save
    // waits for the lock; closing must not start a second save inside it.
    if (saveWait_.waiting()) {
        return false;
    }
#if QT_CONFIG(sessionmanager)
    // The desktop is logging out: it must not wait on a box.
    if (qApp->isSavingSession()) {
        if (const auto failure = endWithoutAsking()) {
            reportOnTerminal(*failure);
        }
        return true;
    }
#endif
    if (!flow_.close()) {
        return false;
    }
    closed_ = true;
    closeHelp_();
    return true;
}

void CloseGuard::closeProgram() {
    closed_ = true;
    closeHelp_();
    window_.close();
}

std::optional<std::string> CloseGuard::endWithoutAsking() {
    if (closed_) {
        return std::nullopt;
    }
    closed_ = true;
    std::optional<std::string> failure;
    flow_.closeWithoutAsking(
        [&failure](const std::exception& error) { failure = errorLine(error); });
    dialogs_.abandon();
    closeHelp_();
    window_.close();
    return failure;
}

void CloseGuard::endOnSignal(std::function<void(const std::optional<std::string>& failure)> ended) {
    saveWait_.endWaitsBy(std::chrono::steady_clock::now() + kEndingWait);
    saveWait_.afterWait([this, ended = std::move(ended)] { ended(endWithoutAsking()); });
}

}  // namespace app
