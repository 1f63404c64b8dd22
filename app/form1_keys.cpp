// The window's keys. Each key belongs to the menu item it stands for, so
// the menus show it; a key held by an item and by the window as well would
// be ambiguous to Qt, and neither would fire. A key for a move names the
// same move its mouse press does.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <initializer_list>

#include "app/form1.h"

namespace app {

namespace {

// The first key is the one the menu shows.
void setKeys(QAction* action, std::initializer_list<QKeySequence> keys) {
    action->setShortcuts(QList<QKeySequence>(keys));
    action->setShortcutContext(Qt::WindowShortcut);
}

}  // namespace

void TForm1::buildKeys() {
    setKeys(New1, {QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_N)});
    setKeys(Exit1, {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    // Greyed, Undo takes no key, as it takes no click.
    setKeys(Undo1, {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::Key_Backspace)});
    setKeys(Help1, {QKeySequence(Qt::Key_F1)});

    // After the menus the window has always had: the moves by key, and the
    // hint.
    Play1 = MainMenu1->addMenu("&Play");
    Play1->setObjectName("Play1");
    for (int column = 1; column <= game::kColumnCount; ++column) {
        const QString digit = QString::number(column);
        QAction* item = Play1->addAction("Column &" + digit);
        item->setObjectName("Column" + digit);
        const int key = Qt::Key_0 + column;
        setKeys(item, {QKeySequence(key), QKeySequence(Qt::KeypadModifier | key)});
        connect(item, &QAction::triggered, this,
                [this, column] { play(game::Move::ofColumn(column)); });
    }
    Play1->addSeparator();
    Stock1 = Play1->addAction("Turn &Stock");
    Stock1->setObjectName("Stock1");
    setKeys(Stock1,
            {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
             QKeySequence(Qt::Key_0), QKeySequence(Qt::KeypadModifier | Qt::Key_0),
             QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)});
    connect(Stock1, &QAction::triggered, this, [this] { play(game::Move::stock()); });
    // The menu bar shows no keys, so Undo, the same item, is here too.
    Play1->addAction(Undo1);
    Redo1 = Play1->addAction("&Redo");
    Redo1->setObjectName("Redo1");
    Redo1->setEnabled(false);
    setKeys(Redo1,
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(Redo1, &QAction::triggered, this, [this] { Redo1Click(); });
    Play1->addSeparator();
    Hint1 = Play1->addAction("&Hint");
    Hint1->setObjectName("Hint1");
    setKeys(Hint1, {QKeySequence(Qt::Key_H)});
    // A held H would start the search over thirty times a second, taking
    // the mark away each time before it is found again.
    Hint1->setAutoRepeat(false);
    connect(Hint1, &QAction::triggered, this, [this] {
        dismissClearedNotice();
        showHint();
    });
}

}  // namespace app
