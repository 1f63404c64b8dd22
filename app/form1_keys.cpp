// The window's keys. They sit on the window, not on the menu items, so the
// menus read as they always have; each key takes the path its mouse press or
// menu command takes.
#include <QAction>
#include <QKeySequence>
#include <QShortcut>
#include <initializer_list>

#include "app/form1.h"

namespace app {

void TForm1::buildKeys() {
    const auto bind = [this](std::initializer_list<QKeySequence> keys, auto handler,
                             bool autoRepeat = true) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::WindowShortcut);
            shortcut->setAutoRepeat(autoRepeat);
            connect(shortcut, &QShortcut::activated, this, handler);
        }
    };
    for (int column = 1; column <= game::kColumnCount; ++column) {
        const int key = Qt::Key_0 + column;
        bind({QKeySequence(key), QKeySequence(Qt::KeypadModifier | key)}, [this, column] {
            const game::Point at = game::columnPressPoint(column);
            FormMouseDown(at.x, at.y);
        });
    }
    bind({QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
          QKeySequence(Qt::Key_0), QKeySequence(Qt::KeypadModifier | Qt::Key_0),
          QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)},
         [this] {
             const game::Point at = game::stockPressPoint();
             FormMouseDown(at.x, at.y);
         });
    bind({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::Key_Backspace)}, [this] {
        if (Undo1->isEnabled()) {
            Undo1Click();
        }
    });
    bind({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_N)}, [this] { New1Click(); });
    bind({QKeySequence(Qt::Key_F1)}, [this] { Help1Click(); });
    bind({QKeySequence(Qt::CTRL | Qt::Key_Q)}, [this] { Exit1Click(); });
    // A held H would start the search over thirty times a second, taking
    // the mark away each time before it is found again.
    const auto hint = [this] { showHint(); };
    bind({QKeySequence(Qt::Key_H)}, hint, false);
}

}  // namespace app
