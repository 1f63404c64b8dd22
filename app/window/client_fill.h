#pragma once

#include <QObject>

class QEvent;
class QWidget;

namespace app {

// The green takes all the room there is; the status bar keeps its height,
// and its boxes their places from the left, only growing wider. Placed by
// hand: a layout on the client area would lay out again at every line the
// table announces (its announcer, beside the table, is shown anew each
// time), and the main window starts an animation at every such pass.
class ClientFill : public QObject {
  public:
    // Lays table and statusBar out on client, which owns the fill.
    ClientFill(QWidget* client, QWidget* table, QWidget* statusBar);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();

    QWidget* client_;
    QWidget* table_;
    QWidget* statusBar_;
};

}  // namespace app
