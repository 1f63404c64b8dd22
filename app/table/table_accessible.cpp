/*
 * Presents the table to assistive technology as a pane with one child per card, and the announcer
 * widget as a notification. The factory at the end picks the interface for an object. The table's
 * interface asks the widget's describeCards for the cards at each query, so names and places
 * follow the game. Its children are made on first request and remembered by index: a child stands
 * for a place in that list, not for one particular card.
 */
#include "app/table/table_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <map>
#include <memory>

#include "app/table/table_widget.h"

namespace app {

namespace {

// One card: a child with no object of its own, found by its place in the
// table's list of cards.
class CardAccessible : public QAccessibleInterface {
  public:
    CardAccessible(QAccessibleInterface* table, int index) : table_(table), index_(index) {}

    // A child has no object to outlive, so its validity is that of the table it points to.
    bool isValid() const override { return table_ != nullptr && table_->isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return table_->window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return table_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? spot().name : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const auto* widget = tableWidget();
        if (widget == nullptr) {
            return {};
        }
        // Two steps: toWidget scales the spot from table pixels to widget pixels, then the corner
        // of the table's own rectangle, which is in screen coordinates, moves it onto the screen.
        return widget->toWidget(spot().rect).translated(table_->rect().topLeft());
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

  private:
    const TableWidget* tableWidget() const {
        return static_cast<const TableWidget*>(table_->object());
    }
    // Fetches the list anew, since it may have grown shorter after this child was made. An index
    // past the end then gives an empty name and rectangle instead of a read out of bounds.
    CardSpot spot() const {
        const auto* widget = tableWidget();
        const std::vector<CardSpot> spots = widget != nullptr && widget->describeCards
                                                ? widget->describeCards()
                                                : std::vector<CardSpot>{};
        return index_ < static_cast<int>(spots.size()) ? spots[static_cast<std::size_t>(index_)]
                                                       : CardSpot{};
    }

    QAccessibleInterface* table_;
    int index_;
};

// The table: its cards as children, and the last thing that happened on it
// as its value and its description (until then, how to play), so a change
// of it is heard.
class TableAccessible : public QAccessibleWidget {
  public:
    explicit TableAccessible(TableWidget* table) : QAccessibleWidget(table, QAccessible::Pane) {}
    // The children hold a bare pointer to this interface, so they must go when it does. They were
    // registered with Qt, which deletes them by id.
    ~TableAccessible() override {
        for (const auto& [index, id] : children_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return static_cast<int>(spots().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // Registering hands the card to Qt, which owns it from then on; the id kept here makes
        // later requests for the same index return the same interface. The const_cast is needed
        // because this method is const while the card keeps a plain pointer to its parent.
        auto it = children_.find(index);
        if (it == children_.end()) {
            auto* card = new CardAccessible(const_cast<TableAccessible*>(this), index);
            it = children_.emplace(index, QAccessible::registerAccessibleInterface(card)).first;
        }
        return QAccessible::accessibleInterface(it->second);
    }
    // Searches only the children already handed out by child(); an interface that did not come
    // from there gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [index, id] : children_) {
            if (QAccessible::accessibleInterface(id) == child) {
                return index;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The point arrives in screen coordinates, but the rectangles below are in widget pixels.
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        const std::vector<CardSpot> all = spots();
        // The last one drawn lies on top.
        for (int i = static_cast<int>(all.size()) - 1; i >= 0; --i) {
            if (table()->toWidget(all[static_cast<std::size_t>(i)].rect).contains(at)) {
                return child(i);
            }
        }
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return table()->lastAnnouncement();
        }
        if (t == QAccessible::Description && !table()->lastAnnouncement().isEmpty()) {
            return table()->lastAnnouncement();
        }
        return QAccessibleWidget::text(t);
    }

  private:
    TableWidget* table() const { return static_cast<TableWidget*>(widget()); }
    std::vector<CardSpot> spots() const {
        // With describeCards unset the table simply reports no cards.
        return table()->describeCards ? table()->describeCards() : std::vector<CardSpot>{};
    }

    // Mutable because child() is const yet fills it on demand.
    mutable std::map<int, QAccessible::Id> children_;
};

// Null means the object is not one of ours, which leaves it to Qt's other factories. The announcer
// is a plain widget, so it is known by its object name rather than by its type.
QAccessibleInterface* tableFactory(const QString& /*className*/, QObject* object) {
    if (auto* table = dynamic_cast<TableWidget*>(object)) {
        return new TableAccessible(table);
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget != nullptr && widget->objectName() == QLatin1String(kAnnouncerName)) {
        return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    return nullptr;
}

}  // namespace

void installTableAccessibility() {
    // The static's initialiser runs once, so calling this again installs nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(tableFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace app
