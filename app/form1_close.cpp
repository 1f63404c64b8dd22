// The close: the records saved, with the box that offers Retry after a
// failed save; and the ends that ask nothing (a signal, a logout).
#include <QCloseEvent>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>

#include "app/form1.h"
#include "app/help_popup.h"
#include "app/save_failure.h"
#include "app/save_wait.h"

namespace app {

namespace {

// How long, after a signal, a save may still wait for another program's
// lock: the program must end soon, with or without that save.
constexpr auto kEndingWait = std::chrono::seconds(1);

}  // namespace

void TForm1::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
    // The window manager's close button still reaches a window whose save
    // waits for the lock; closing must not start a second save inside it.
    if (saveWait_->waiting()) {
        event->ignore();
        return;
    }
#if QT_CONFIG(sessionmanager)
    // The desktop is logging out: it must not wait on a box.
    if (qApp->isSavingSession()) {
        if (const auto failure = endWithoutAsking()) {
            std::fprintf(stderr, "brindlow: %s\n", failure->c_str());
        }
        event->accept();
        return;
    }
#endif
    ++closeRuns_;
    if (!saveBeforeClosing()) {
        event->ignore();
        return;
    }
    closed_ = true;
    if (help_ != nullptr) {
        help_->close();
    }
    event->accept();
}

bool TForm1::saveBeforeClosing() {
    for (;;) {
        try {
            records_->FormClose();
            return true;
        } catch (const std::exception& error) {
            switch (deps_.dialogs.AskAfterFailedSave(errorText(error))) {
                case FailedSaveChoice::Retry:
                    continue;
                case FailedSaveChoice::Quit:
                    return true;
                case FailedSaveChoice::Stay:
                    // A later close writes everything again.
                    return false;
            }
        }
    }
}

std::optional<std::string> TForm1::endWithoutAsking() {
    if (closed_) {
        return std::nullopt;
    }
    ++closeRuns_;
    closed_ = true;
    std::optional<std::string> failure;
    try {
        records_->FormClose();
    } catch (const std::exception& error) {
        failure = errorLine(error);
    }
    deps_.dialogs.abandon();
    if (help_ != nullptr) {
        help_->close();
    }
    close();
    return failure;
}

void TForm1::endOnSignal(std::function<void(const std::optional<std::string>& failure)> ended) {
    saveWait_->endWaitsBy(std::chrono::steady_clock::now() + kEndingWait);
    saveWait_->afterWait([this, ended = std::move(ended)] { ended(endWithoutAsking()); });
}

}  // namespace app
