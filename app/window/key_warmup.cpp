#include "app/window/key_warmup.h"

#include <xcb/xcb.h>
#include <QAccessible>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace app {

namespace {

QNativeInterface::QX11Application* x11() {
    return qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                              : nullptr;
}

// Whether key presses go to Qt's own compose context, X11's default: an
// input method of the desktop (IBus, Fcitx) would be handed the made-up key
// and has no table to load for it.
bool composeHandlesKeys() {
    for (const char* name : {"QT_IM_MODULES", "QT_IM_MODULE"}) {
        const QString modules = qEnvironmentVariable(name);
        if (!modules.isEmpty()) {
            return modules.split(QLatin1Char(';')).constFirst() == QLatin1String("compose");
        }
    }
    return true;
}

}  // namespace

// Waits for the field to take the focus in an active window: before that
// the input context would not take the key as meant for a text field. The key
// comes back through the X server, after the focus change has been seen
// through everywhere.
class WarmUpOnFocus : public QObject {
  public:
    WarmUpOnFocus(QWidget& field, TextInputWarmUp& warmUp)
        : QObject(&field), field_(field), warmUp_(warmUp) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &field_ && event->type() == QEvent::FocusIn && field_.isActiveWindow()) {
            warmUp_.run(field_);
            field_.removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

  private:
    // The filter is the field's child, so the field outlives it.
    QWidget& field_;
    TextInputWarmUp& warmUp_;
};

void TextInputWarmUp::arm(QWidget& field) {
    if (!done_ && x11() != nullptr && composeHandlesKeys()) {
        field.installEventFilter(new WarmUpOnFocus(field, *this));
    }
}

void TextInputWarmUp::run(QWidget& field) {
    QNativeInterface::QX11Application* display = x11();
    if (done_ || display == nullptr || display->connection() == nullptr ||
        QAccessible::isActive()) {
        return;
    }
    done_ = true;
    xcb_connection_t* connection = display->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const auto window = static_cast<xcb_window_t>(field.window()->winId());
    xcb_key_press_event_t press{};
    press.response_type = XCB_KEY_PRESS;
    press.detail = 0;  // no key of any keyboard: no symbol, no text
    press.time = XCB_CURRENT_TIME;
    press.root = screen != nullptr ? screen->root : XCB_NONE;
    press.event = window;
    press.child = XCB_NONE;
    press.same_screen = 1;
    // With no event mask the server hands the event to the client that made
    // the window, this program, and to nobody else.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&press));
    xcb_flush(connection);
}

}  // namespace app
