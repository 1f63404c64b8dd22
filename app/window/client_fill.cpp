/*
 * Keeps the table and the status bar fitted to the client widget by placing them again at each of
 * its resizes.
 */
#include "app/window/client_fill.h"

#include <QEvent>
#include <QWidget>

#include "app/table/table_widget.h"

namespace app {

ClientFill::ClientFill(QWidget* client, QWidget* table, QWidget* statusBar)
    : QObject(client), client_(client), table_(table), statusBar_(statusBar) {
    client->setMinimumSize(kClientWidth, kClientHeight);
    client->installEventFilter(this);
    // Placed once here, so the children are laid out before any resize arrives.
    place();
}

bool ClientFill::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        place();
    }
    // The base returns false, so the client still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void ClientFill::place() {
    const int green = client_->height() - kStatusBarHeight;
    table_->setGeometry(0, 0, client_->width(), green);
    statusBar_->setGeometry(0, green, client_->width(), kStatusBarHeight);
}

}  // namespace app
