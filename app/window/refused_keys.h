#pragma once

#include <QObject>
#include <functional>
#include <utility>
#include <vector>

class QAction;

namespace app {

// A greyed menu item's keys reach the table as plain keys, and would do
// nothing unheard. This tells whoever asks that such a key was pressed, so
// the player hears why nothing happened ("Nothing to undo").
class RefusedKeys : public QObject {
  public:
    // Watches the keys that reach target, or a widget within it, unused;
    // refused runs with the greyed item whose keys they were. The items must
    // outlive the watch.
    RefusedKeys(QObject* target, std::vector<QAction*> items, std::function<void(QAction*)> refused,
                QObject* parent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<QAction*> items_;
    std::function<void(QAction*)> refused_;
};

}  // namespace app
