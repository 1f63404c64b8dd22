/*
 * Restores a window's size and its maximised or full-screen state from a settings file, and writes
 * them back after they change. restore() reads and applies them; from the first Show on, the event
 * filter restarts a one-shot timer at each resize or state change, and its timeout calls save().
 * stored_ keeps the settings last read or handed to the writer, so save() can skip a write that
 * would repeat them.
 */
#include "app/window_sizer.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace app {

namespace {

// Long enough for a drag by the frame to end between two steps of it.
constexpr int kSaveDelayMs = 400;

}  // namespace

WindowSizer::WindowSizer(QWidget& window, QAction& fullScreen, std::string settingsPath)
    : QObject(&window),
      window_(window),
      fullScreen_(fullScreen),
      path_(std::move(settingsPath)),
      saveTimer_(new QTimer(this)) {
    saveTimer_->setSingleShot(true);
    saveTimer_->setInterval(kSaveDelayMs);
    connect(saveTimer_, &QTimer::timeout, this, [this] { save(); });
    fullScreen_.setCheckable(true);
    // triggered, unlike toggled, stays silent on setChecked(), so ticking the action from
    // restore() or the event filter does not set the window state again.
    connect(&fullScreen_, &QAction::triggered, this, [this](bool on) {
        const Qt::WindowStates state = window_.windowState();
        // Only the full-screen bit changes, so a maximised window comes back maximised.
        window_.setWindowState(on ? state | Qt::WindowFullScreen : state & ~Qt::WindowFullScreen);
    });
    window_.installEventFilter(this);
}

void WindowSizer::restore() {
    stored_ = readWindowSettings(path_);
    if (stored_.size.isValid()) {
        QSize size = stored_.size;
        const QScreen* screen =
            window_.screen() != nullptr ? window_.screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            size = size.boundedTo(screen->availableGeometry().size());
        }
        // The minimum is applied last and wins over the screen's limit. A stored 3000 x 900 on
        // 1920 x 1040 available becomes 1920 x 900, if the hint is smaller.
        window_.resize(size.expandedTo(window_.minimumSizeHint()));
    }
    Qt::WindowStates state = window_.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen);
    if (stored_.maximized) {
        state |= Qt::WindowMaximized;
    }
    if (stored_.fullScreen) {
        state |= Qt::WindowFullScreen;
    }
    window_.setWindowState(state);
    fullScreen_.setChecked(stored_.fullScreen);
}

bool WindowSizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::Show:
                shown_ = true;
                break;
            case QEvent::Hide:
                // A change still waiting out the delay is written now, as the program may end
                // before the timeout.
                if (saveTimer_->isActive()) {
                    saveTimer_->stop();
                    save();
                }
                break;
            case QEvent::WindowStateChange:
                fullScreen_.setChecked(window_.isFullScreen());
                [[fallthrough]];
            case QEvent::Resize:
                if (shown_) {
                    // Starting a running timer begins its delay again, so a steady drag is saved
                    // once, after its last step.
                    saveTimer_->start();
                }
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

WindowSettings WindowSizer::current() const {
    WindowSettings now;
    now.maximized = window_.isMaximized();
    now.fullScreen = window_.isFullScreen();
    // While maximised or full screen, the size to come back to.
    const QRect normal = window_.normalGeometry();
    now.size = normal.isValid() ? normal.size() : window_.size();
    return now;
}

void WindowSizer::save() {
    const WindowSettings now = current();
    if (path_.empty() || now == stored_) {
        return;
    }
    // A failure is not the player's business: the window keeps its size
    // now, and only the next start misses it.
    writeWindowSettings(path_, now);
    stored_ = now;
}

}  // namespace app
