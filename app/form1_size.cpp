// The window's size: the table and the status bar laid out to fill it, the
// View menu's Full Screen, the size kept from one run to the next, and where
// the boxes that belong to the table stand.
#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app/form1.h"
#include "app/table_widget.h"
#include "app/window_sizer.h"

namespace app {

namespace {

// At the designed size, message boxes that belong to the table stand at this
// offset from the window's outer corner, over the stock.
constexpr QPoint kBoxOffset(14, 227);

// The green takes all the room there is; the status bar keeps its height,
// and its boxes their places from the left, only growing wider. Placed by
// hand: a layout on the client area would lay out again at every line the
// table announces (its announcer, beside the table, is shown anew each
// time), and the main window starts an animation at every such pass.
class ClientFill : public QObject {
  public:
    ClientFill(QWidget* client, QWidget* table, QWidget* statusBar)
        : QObject(client), client_(client), table_(table), statusBar_(statusBar) {
        client->setMinimumSize(kClientWidth, kClientHeight);
        client->installEventFilter(this);
        place();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == client_ && event->type() == QEvent::Resize) {
            place();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void place() {
        const int green = client_->height() - kStatusBarHeight;
        table_->setGeometry(0, 0, client_->width(), green);
        statusBar_->setGeometry(0, green, client_->width(), kStatusBarHeight);
    }

    QWidget* client_;
    QWidget* table_;
    QWidget* statusBar_;
};

}  // namespace

void TForm1::buildWindowSize(QWidget* client) {
    new ClientFill(client, table_, Panel2);

    // After the menus the window has had before: how large the window is.
    View1 = MainMenu1->addMenu("&View");
    View1->setObjectName("View1");
    FullScreen1 = View1->addAction("&Full Screen");
    FullScreen1->setObjectName("FullScreen1");
    FullScreen1->setShortcut(QKeySequence(Qt::Key_F11));
    FullScreen1->setShortcutContext(Qt::WindowShortcut);
    sizer_ = new WindowSizer(*this, *FullScreen1, deps_.windowSettingsPath);
    sizer_->restore();
}

QPoint TForm1::boxCorner() const {
    // The table's corner keeps its offset from the window's outer corner
    // (the frame and the menu bar) at any size; the box stands over the
    // table point it stood over at the designed size, wherever the table
    // is drawn now.
    const QPoint tableCorner = table_->mapToGlobal(QPoint(0, 0)) - frameGeometry().topLeft();
    return table_->mapToGlobal(table_->fit().toWidget(kBoxOffset - tableCorner));
}

}  // namespace app
