/*
 * Centres the window at its first show and once more when its frame appears, because title bar and
 * borders change the size to be centred. Later shows leave the window where it is.
 */
#include "app/window/window_centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace app {

namespace {

// How often, and how many times, the frame is looked for after the show.
constexpr int kFrameWatchMs = 20;
constexpr int kFrameWatchTries = 25;

}  // namespace

WindowCentring::WindowCentring(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
}

void WindowCentring::centre() {
    QScreen* s = window_.screen() != nullptr ? window_.screen() : QGuiApplication::primaryScreen();
    if (s == nullptr) {
        return;
    }
    const QRect area = s->availableGeometry();
    const QRect frame = window_.frameGeometry();
    // Held to the screen's left edge: an area 1000 wide at 0 with a frame of 1200 gives -100,
    // which becomes 0. The same holds for the top, so the title bar stays in reach.
    const int x = std::max(area.x() + (area.width() - frame.width()) / 2, s->geometry().x());
    const int y = std::max(area.y() + (area.height() - frame.height()) / 2, s->geometry().y());
    window_.move(x, y);
}

bool WindowCentring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Show && !centred_) {
        centred_ = true;
        centre();
        watchForFrame();
    }
    return false;
}

void WindowCentring::watchForFrame() {
    auto* watch = new QTimer(this);
    watch->setInterval(kFrameWatchMs);
    connect(watch, &QTimer::timeout, this, [this, watch, tries = 0]() mutable {
        // The two sizes are equal as long as no frame is known.
        const bool framed = window_.frameGeometry().size() != window_.geometry().size();
        if (framed) {
            centre();
        }
        // A window that gets no frame ends the watch after 25 looks 20 ms apart, about half a
        // second.
        if (framed || ++tries >= kFrameWatchTries) {
            watch->stop();
            watch->deleteLater();
        }
    });
    watch->start();
}

}  // namespace app
