#include "app/window/window_sizer.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>

namespace app {

namespace {

// Long enough for a drag by the frame to end between two steps of it.
constexpr int kSaveDelayMs = 400;

// The back buffer of a window this size is 133 MB; no common screen shows more.
constexpr QSize kCeilingPixels(7680, 4320);

// The largest the window may be on a screen of this pixel ratio.
QSize largestWindow(qreal devicePixelRatio) {
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QSize most(static_cast<int>(std::ceil(kCeilingPixels.width() / ratio)),
               static_cast<int>(std::ceil(kCeilingPixels.height() / ratio)));
    for (const QScreen* screen : QGuiApplication::screens()) {
        most = most.expandedTo(screen->virtualSize());
    }
    return most;
}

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
    connect(&fullScreen_, &QAction::triggered, this, [this](bool on) {
        const Qt::WindowStates state = window_.windowState();
        window_.setWindowState(on ? state | Qt::WindowFullScreen : state & ~Qt::WindowFullScreen);
    });
    window_.installEventFilter(this);
    connect(qApp, &QGuiApplication::screenAdded, this, [this] { keepWithinCeiling(); });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { keepWithinCeiling(); });
    keepWithinCeiling();
}

void WindowSizer::keepWithinCeiling() {
    const QSize most = largestWindow(window_.devicePixelRatioF());
    if (window_.maximumSize() != most) {
        window_.setMaximumSize(most);
    }
    // The hint keeps a window manager that honours it from going past; a
    // request that ignored it (a script, another window manager) is undone
    // before the window is painted at that size.
    if (window_.width() > most.width() || window_.height() > most.height()) {
        window_.resize(window_.size().boundedTo(most));
    }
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
        window_.resize(size.expandedTo(window_.minimumSizeHint()));
        normalSize_ = stored_.size;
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
                if (!normalSize_.isValid() && isNormal()) {
                    normalSize_ = window_.size();
                }
                break;
            case QEvent::Hide:
                if (saveTimer_->isActive()) {
                    saveTimer_->stop();
                    save();
                }
                break;
            case QEvent::ScreenChangeInternal:
                keepWithinCeiling();
                break;
            case QEvent::WindowStateChange:
                fullScreen_.setChecked(window_.isFullScreen());
                [[fallthrough]];
            case QEvent::Resize:
                keepWithinCeiling();
                if (shown_) {
                    saveTimer_->start();
                }
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool WindowSizer::isNormal() const {
    return (window_.windowState() &
            (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) == 0;
}

void WindowSizer::keepMotion(bool on) {
    if (stored_.motion == on) {
        return;
    }
    stored_.motion = on;
    if (!path_.empty()) {
        writeWindowSettings(path_, stored_);
    }
}

void WindowSizer::save() {
    // Read only once the state has settled: on the way between maximised
    // and full screen a window manager passes through the normal state at
    // the large size, which is not the size the player chose.
    if (isNormal()) {
        normalSize_ = window_.size();
    }
    const WindowSettings now{normalSize_, window_.isMaximized(), window_.isFullScreen(),
                             stored_.motion};
    if (path_.empty() || now == stored_) {
        return;
    }
    // A failure is not the player's business: the window keeps its size
    // now, and only the next start misses it.
    writeWindowSettings(path_, now);
    stored_ = now;
}

}  // namespace app
