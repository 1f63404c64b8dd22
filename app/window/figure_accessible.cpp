#include "app/window/figure_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QVariant>

namespace app {

namespace {

class FigureAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleValueInterface {
  public:
    // shownIn, when given, is the window it is told as part of, in place of
    // its own parent widget.
    explicit FigureAccessible(QLabel* label, QWidget* shownIn = nullptr)
        : QAccessibleWidget(label, QAccessible::StaticText), shownIn_(shownIn) {}

    QAccessibleInterface* parent() const override {
        return shownIn_ != nullptr ? QAccessible::queryAccessibleInterface(shownIn_)
                                   : QAccessibleWidget::parent();
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::ValueInterface && number().isValid()) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || t == QAccessible::Description) {
            return figure();
        }
        return QAccessibleWidget::text(t);
    }

    // Read only: no selection, no caret.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        return figure().mid(start, end < 0 ? -1 : end - start);
    }
    int characterCount() const override { return static_cast<int>(figure().size()); }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    QVariant currentValue() const override { return number(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return number(); }
    QVariant minimumValue() const override { return number(); }
    QVariant minimumStepSize() const override { return 0; }

  private:
    QString figure() const { return static_cast<QLabel*>(widget())->text(); }
    // A figure that is a number is a value too; any other text only text.
    QVariant number() const {
        bool ok = false;
        const double value = figure().toDouble(&ok);
        return ok ? QVariant(value) : QVariant();
    }

    QWidget* shownIn_;
};

// A window whose children are its own and, last, one figure that lies where
// its own interface does not list it.
class WindowWithFigure : public QAccessibleWidget {
  public:
    WindowWithFigure(QWidget* window, QLabel* figure)
        : QAccessibleWidget(window, QAccessible::Window), figure_(figure) {}

    int childCount() const override { return QAccessibleWidget::childCount() + 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == QAccessibleWidget::childCount()) {
            return QAccessible::queryAccessibleInterface(figure_);
        }
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child != nullptr && child->object() == figure_) {
            return QAccessibleWidget::childCount();
        }
        return QAccessibleWidget::indexOfChild(child);
    }

  private:
    QLabel* figure_;
};

}  // namespace

void markAsFigure(QLabel* label) {
    // Registered for the label itself: Qt's own interface for a label comes
    // before any factory's, and the cache is asked first. The cache deletes
    // it with the label.
    QAccessible::registerAccessibleInterface(new FigureAccessible(label));
}

void showFigureIn(QLabel* label, QWidget* window) {
    QAccessible::registerAccessibleInterface(new FigureAccessible(label, window));
    QAccessible::registerAccessibleInterface(new WindowWithFigure(window, label));
}

}  // namespace app
