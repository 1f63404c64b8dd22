/*
 * Compares each key press seen by the filter with the shortcuts of the disabled items, in list
 * order, and hands the first match to the callback.
 */
#include "app/window/refused_keys.h"

#include <QAction>
#include <QKeyEvent>

namespace app {

RefusedKeys::RefusedKeys(QObject* target, std::vector<QAction*> items,
                         std::function<void(QAction*)> refused, QObject* parent)
    : QObject(parent), items_(std::move(items)), refused_(std::move(refused)) {
    target->installEventFilter(this);
}

bool RefusedKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (QAction* item : items_) {
            if (item->isEnabled()) {
                continue;
            }
            for (const QKeySequence& keys : item->shortcuts()) {
                if (keys.matches(pressed) == QKeySequence::ExactMatch) {
                    refused_(item);
                    // Taken here, the press goes no further, and it is reported once even when two
                    // disabled items share the same keys.
                    return true;
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace app
