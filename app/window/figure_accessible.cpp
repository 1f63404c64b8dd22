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
    explicit FigureAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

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
};

}  // namespace

void markAsFigure(QLabel* label) {
    // Registered for the label itself: Qt's own interface for a label comes
    // before any factory's, and the cache is asked first. The cache deletes
    // it with the label.
    QAccessible::registerAccessibleInterface(new FigureAccessible(label));
}

}  // namespace app
