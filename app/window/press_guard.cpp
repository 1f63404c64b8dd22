#include "app/window/press_guard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <optional>
#include <utility>

namespace app {

namespace {

bool isPress(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
            return true;
        default:
            return false;
    }
}

// Watches the whole application, not just the box: the window system hands
// a press to the box's window before any widget sees it, and a mnemonic
// such as Alt+Y reaches its button as a shortcut without passing the box.
class PressGuard : public QObject {
  public:
    PressGuard(QWidget& box, BoxClock clock) : QObject(&box), box_(box), clock_(std::move(clock)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::Show && !event->spontaneous()) {
            shownAt_ = clock_();
            return false;
        }
        return isPress(event->type()) && isInBox(watched) && isFresh();
    }

  private:
    bool isInBox(QObject* watched) const {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            return widget == &box_ || box_.isAncestorOf(widget);
        }
        return watched != nullptr && watched == box_.windowHandle();
    }

    // Not yet shown counts as fresh: nobody can mean to press a box unseen.
    bool isFresh() const { return !shownAt_ || clock_() - *shownAt_ < kFreshBoxTime; }

    // The guard is the box's child, so the box outlives it.
    QWidget& box_;
    BoxClock clock_;
    std::optional<std::chrono::steady_clock::time_point> shownAt_;
};

}  // namespace

BoxClock steadyBoxClock() {
    return [] { return std::chrono::steady_clock::now(); };
}

void ignoreEarlyPresses(QWidget& box, BoxClock clock) {
    new PressGuard(box, std::move(clock));
}

}  // namespace app
