#include "app/dialogs/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>

#include "app/dialogs/box_icons.h"
#include "app/window/name_text.h"

namespace app {

namespace {

constexpr int kNameMaxLength = 255;

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// A message box whose title-bar close button answers Cancel, not the
// escape button, so "closed" can be told apart from "No".
class ConfirmBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;
    bool closedByWindow() const { return closedByWindow_; }

  protected:
    void closeEvent(QCloseEvent* event) override {
        closedByWindow_ = true;
        QMessageBox::closeEvent(event);
    }

  private:
    bool closedByWindow_ = false;
};

QScreen* screenFor(QWidget* parent) {
    if (parent != nullptr && parent->screen() != nullptr) {
        return parent->screen();
    }
    return QGuiApplication::primaryScreen();
}

QPoint centredOn(QScreen* screen, QSize size) {
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    return {area.x() + (area.width() - size.width()) / 2,
            area.y() + (area.height() - size.height()) / 2};
}

// Where the compositor leaves the title bar to the client (Wayland), a box
// narrower than its title shows it cut: the title, centred in a face up to a
// quarter larger than the box's, with room on both sides for three buttons,
// sets a box's least width.
void fitTitle(QWidget& box) {
    QFont bold = box.font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    const QFontMetrics metrics(bold);
    const int buttons = 3 * (metrics.height() + 12);
    const int least = metrics.horizontalAdvance(box.windowTitle()) + 2 * buttons;
    // A message box sets its own fixed size from its layout when shown, so
    // the least width goes into the layout.
    if (qobject_cast<QMessageBox*>(&box) != nullptr) {
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()); grid != nullptr) {
            grid->addItem(new QSpacerItem(least, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
        return;
    }
    box.setMinimumWidth(std::max(box.minimumWidth(), least));
}

DialogResult runBox(QWidget* parent, const BoxClock& clock, const std::string& message,
                    DialogType type, DialogButtons buttons, const QPoint* corner) {
    ConfirmBox box(parent);
    ignoreEarlyPresses(box, clock);
    box.setWindowTitle(QString::fromUtf8(kApplicationTitle));
    box.setText(QString::fromStdString(message));
    setBoxIcon(box, type);
    fitTitle(box);
    if (buttons == DialogButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.adjustSize();
    const QSize size = box.sizeHint();
    QPoint at = centredOn(screenFor(parent), size);
    if (corner != nullptr) {
        if (corner->x() >= 0) {
            at.setX(corner->x());
        }
        if (corner->y() >= 0) {
            at.setY(corner->y());
        }
    }
    box.move(at);
    box.exec();
    const auto* clicked = box.clickedButton();
    // Closed by the title-bar button, or by a program that is ending.
    if (box.closedByWindow() || clicked == nullptr) {
        return DialogResult::Cancel;
    }
    if (clicked == box.button(QMessageBox::Yes)) {
        return DialogResult::Yes;
    }
    if (clicked == box.button(QMessageBox::No)) {
        return DialogResult::No;
    }
    if (clicked == box.button(QMessageBox::Ok)) {
        return DialogResult::Ok;
    }
    return DialogResult::Cancel;
}

}  // namespace

DialogResult QtDialogs::MessageDlg(const std::string& message, DialogType type,
                                   DialogButtons buttons) {
    if (abandoned_) {
        return DialogResult::Cancel;
    }
    return runBox(parent_, clock_, message, type, buttons, nullptr);
}

DialogResult QtDialogs::MessageDlgPos(const std::string& message, DialogType type,
                                      DialogButtons buttons, int x, int y) {
    if (abandoned_) {
        return DialogResult::Cancel;
    }
    const QPoint corner(x, y);
    return runBox(parent_, clock_, message, type, buttons, &corner);
}

QtDialogs::~QtDialogs() {
    delete closedPrompt_.data();
}

bool QtDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                           std::string& value) {
    if (abandoned_) {
        return false;
    }
    // The closed prompt goes once control is back in the event loop: taking
    // its window down costs round trips to the server, which the player
    // would otherwise wait through between Return and the dealt table.
    const std::unique_ptr<QDialog, DeleteLater> owner(new QDialog(parent_));
    closedPrompt_ = owner.get();
    QDialog& dialog = *owner;
    dialog.setObjectName("InputQuery");
    dialog.setWindowTitle(QString::fromStdString(caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QString::fromStdString(prompt), &dialog);
    auto* edit = new QLineEdit(&dialog);
    // A maximum length would cut an emoji in half; the limit keeps whole
    // characters, for the stored name offered here as for what is typed.
    edit->setValidator(new WholeCharacterLimit(kNameMaxLength, edit));
    edit->setText(cutToWholeCharacters(QString::fromStdString(value), kNameMaxLength));
    edit->selectAll();
    edit->setMinimumWidth(240);
    label->setBuddy(edit);
    // Plain buttons: standard ones would have the style look up their icons
    // in the icon theme, the costliest part of opening the prompt.
    auto* box = new QDialogButtonBox(&dialog);
    auto* ok = new QPushButton(QCoreApplication::translate("QPlatformTheme", "OK"), box);
    auto* cancel = new QPushButton(QCoreApplication::translate("QPlatformTheme", "Cancel"), box);
    ok->setObjectName("OK");
    cancel->setObjectName("Cancel");
    box->addButton(ok, QDialogButtonBox::AcceptRole);
    box->addButton(cancel, QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(box);
    fitTitle(dialog);
    dialog.adjustSize();
    dialog.move(centredOn(screenFor(parent_), dialog.sizeHint()));
    // The field takes the focus as the first focusable widget once the box
    // is active. Focused before the box is shown, Qt 6.4's Wayland plugin
    // reads a missing seat at the first paint (a compositor with no input
    // devices) and crashes.
    warmUp_.arm(*edit);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    value = edit->text().toStdString();
    return true;
}

bool QtDialogs::SelectDeal(std::uint32_t last, std::uint32_t& deal) {
    if (abandoned_) {
        return false;
    }
    QDialog dialog(parent_);
    dialog.setObjectName("SelectDeal");
    dialog.setWindowTitle("Select Deal");
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QString("&Deal number, 0 to %1:").arg(last), &dialog);
    auto* edit = new QLineEdit(QString::number(deal), &dialog);
    edit->setObjectName("DealNumber");
    // Digits only: a sign or a space would read as a number Qt's validator
    // accepts but the player did not mean.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{1,8}"), edit));
    edit->selectAll();
    label->setBuddy(edit);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = box->button(QDialogButtonBox::Ok);
    ok->setObjectName("OK");
    const auto chosen = [edit, last]() -> std::optional<std::uint32_t> {
        bool number = false;
        const qulonglong value = edit->text().toULongLong(&number);
        if (!number || !edit->hasAcceptableInput() || value > last) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(value);
    };
    QObject::connect(edit, &QLineEdit::textChanged, ok,
                     [ok, chosen] { ok->setEnabled(chosen().has_value()); });
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, [&dialog, chosen] {
        if (chosen()) {
            dialog.accept();
        }
    });
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(box);
    ok->setEnabled(chosen().has_value());
    fitTitle(dialog);
    dialog.adjustSize();
    dialog.move(centredOn(screenFor(parent_), dialog.sizeHint()));
    warmUp_.arm(*edit);
    if (dialog.exec() != QDialog::Accepted || abandoned_) {
        return false;
    }
    deal = *chosen();
    return true;
}

void QtDialogs::ShowError(const std::string& message) {
    if (!abandoned_) {
        runBox(parent_, clock_, message, DialogType::Error, DialogButtons::Ok, nullptr);
    }
}

FailedSaveChoice QtDialogs::AskAfterFailedSave(const std::string& message) {
    if (abandoned_) {
        return FailedSaveChoice::Quit;
    }
    ConfirmBox box(parent_);
    ignoreEarlyPresses(box, clock_);
    box.setObjectName("FailedSave");
    box.setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setBoxIcon(box, DialogType::Error);
    box.setText(QString::fromStdString(message));
    QPushButton* retry = box.addButton(QMessageBox::Retry);
    QPushButton* quit = box.addButton("&Quit Without Saving", QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(retry);
    box.setEscapeButton(stay);
    fitTitle(box);
    box.adjustSize();
    box.move(centredOn(screenFor(parent_), box.sizeHint()));
    box.exec();
    if (abandoned_ || box.clickedButton() == quit) {
        return FailedSaveChoice::Quit;
    }
    if (!box.closedByWindow() && box.clickedButton() == retry) {
        return FailedSaveChoice::Retry;
    }
    return FailedSaveChoice::Stay;
}

void QtDialogs::abandon() {
    abandoned_ = true;
    // Each box's own loop ends as it closes; whoever asked then gets the
    // dismissed answer and opens no other.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget);
            dialog != nullptr && dialog->isVisible()) {
            dialog->reject();
        }
    }
}

}  // namespace app
