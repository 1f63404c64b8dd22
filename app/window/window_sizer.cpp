#include "app/window/window_sizer.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>

namespace app {

namespace {

// Long enough for a drag by the frame to end between two steps of it.
constexpr int kSaveDelayMs = 400;

// The most a rounding step of the Wayland plugin grows a window by, in
// logical pixels, as one resize.
constexpr int kCreepMost = 2;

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

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Room left for a desktop's panels, in logical pixels, where the screen's
// free area is not known.
constexpr int kPanelRoom = 48;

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

bool WindowSizer::undoCreep(const QResizeEvent& event) {
    // Qt's Wayland plugin under its own scale factor rounds the title bar's
    // margins up at each configure the compositor sends on a focus change,
    // so the window would grow a pixel each time, and the kept size with it.
    // A player's drag holds a button; a step that small without one is
    // taken back. The event's old size is no guide: the plugin moves the
    // widget's size without telling, so two steps may come as one.
    static const bool wayland = onWayland();
    const QSize step = event.size() - settled_;
    const bool creep = wayland && shown_ && event.spontaneous() && settled_.isValid() &&
                       window_.devicePixelRatioF() > 1.0 && isNormal() &&
                       QGuiApplication::mouseButtons() == Qt::NoButton && !step.isNull() &&
                       step.width() >= 0 && step.width() <= kCreepMost && step.height() >= 0 &&
                       step.height() <= kCreepMost;
    if (!creep) {
        settled_ = event.size();
        return false;
    }
    QTimer::singleShot(0, this, [this] {
        if (isNormal()) {
            window_.resize(settled_);
        }
    });
    return true;
}

QSize WindowSizer::panelRoom() const {
    // Wayland tells a client nothing of the panels on its screen: a size
    // cut to the whole screen would end under them. Maximising, which
    // would leave them free, ends the program under Qt's own scale factor
    // (the plugin rounds the maximised size wrong and the compositor cuts
    // the connection).
    return cut_ && onWayland() ? QSize(kPanelRoom, kPanelRoom) : QSize(0, 0);
}

void WindowSizer::fitFrameToScreen() {
    const QScreen* screen = window_.screen();
    if (screen == nullptr || !isNormal()) {
        return;
    }
    const QSize frame = window_.frameGeometry().size() - window_.size();
    const QSize room = screen->availableGeometry().size() - frame - panelRoom();
    if (window_.width() > room.width() || window_.height() > room.height()) {
        window_.resize(window_.size().boundedTo(room).expandedTo(window_.minimumSizeHint()));
    }
}

void WindowSizer::restore() {
    stored_ = readWindowSettings(path_);
    if (stored_.size.isValid()) {
        QSize size = stored_.size;
        const QScreen* screen =
            window_.screen() != nullptr ? window_.screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QSize room = screen->availableGeometry().size();
            cut_ = size.width() > room.width() || size.height() > room.height();
            size = size.boundedTo(room - panelRoom());
        }
        window_.resize(size.expandedTo(window_.minimumSizeHint()));
        normalSize_ = cut_ ? window_.size() : stored_.size;
    }
    Qt::WindowStates state = window_.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen);
    if (stored_.maximized) {
        state |= Qt::WindowMaximized;
    }
    // A compositor may not hand the keyboard back to a full-screen window
    // when the name prompt over it closes (weston does not), and a Wayland
    // client cannot take it: there the window goes full screen once the
    // prompt is done, from a normal window that got the keyboard back.
    fullScreenPending_ = stored_.fullScreen && onWayland();
    if (stored_.fullScreen && !fullScreenPending_) {
        state |= Qt::WindowFullScreen;
    }
    window_.setWindowState(state);
    fullScreen_.setChecked(stored_.fullScreen && !fullScreenPending_);
}

void WindowSizer::signedIn() {
    signedIn_ = true;
    enterPendingFullScreen();
}

void WindowSizer::enterPendingFullScreen() {
    // Gone full screen before the keyboard is back, the window would not
    // get it back either.
    if (fullScreenPending_ && signedIn_ && window_.isActiveWindow()) {
        fullScreenPending_ = false;
        window_.setWindowState(window_.windowState() | Qt::WindowFullScreen);
    }
}

bool WindowSizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::Show:
                if (!shown_) {
                    // Wayland has the client draw its own title bar, and Qt
                    // knows its size only once the window is on the screen.
                    QTimer::singleShot(0, this, [this] { fitFrameToScreen(); });
                }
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
            case QEvent::WindowActivate:
                enterPendingFullScreen();
                break;
            case QEvent::ScreenChangeInternal:
                keepWithinCeiling();
                break;
            case QEvent::WindowStateChange:
                fullScreen_.setChecked(window_.isFullScreen());
                [[fallthrough]];
            case QEvent::Resize:
                // A state change falls through here without a resize of its own.
                if (event->type() == QEvent::Resize &&
                    undoCreep(*static_cast<QResizeEvent*>(event))) {
                    break;
                }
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
    const WindowSettings now{normalSize_, window_.isMaximized(),
                             window_.isFullScreen() || fullScreenPending_, stored_.motion};
    if (path_.empty() || now == stored_) {
        return;
    }
    // A failure is not the player's business: the window keeps its size
    // now, and only the next start misses it.
    writeWindowSettings(path_, now);
    stored_ = now;
}

}  // namespace app
