// The status bar: the three scores, their labels, and the caption.
#include <QFrame>
#include <QLabel>
#include <algorithm>

#include "app/table/table_widget.h"
#include "app/window/figure_accessible.h"
#include "app/window/name_text.h"
#include "app/window/status_bar.h"
#include "app/window/status_fit.h"

namespace app {

namespace {

// Status bar layout, relative to the bar.
struct Place {
    int left, top, width, height;
};
constexpr Place kStatusBar{0, kTableHeight, kClientWidth, kStatusBarHeight};
constexpr Place kLabel2{3, 6, 65, 13};
constexpr Place kPanel3{78, 3, 34, 19};
constexpr Place kLabel3{200, 6, 71, 13};
constexpr Place kPanel4{281, 3, 34, 19};
constexpr int kLabel4Left = 445;
constexpr int kLabel4Right = 498;  // right-justified: grows to the left
constexpr Place kPanel5{506, 3, 34, 19};
// Label4 grows no further left than this: clear of the average's box by the
// gap it keeps from the high score's box.
constexpr int kLabel4MinLeft = kPanel4.left + kPanel4.width + (kPanel5.left - kLabel4Right);
constexpr int kLabelHeight = 13;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const Place& at) {
    auto* label = new QLabel(text, parent);
    // Player names reach this label: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    label->setGeometry(at.left, at.top, at.width, at.height);
    label->setAccessibleName(text);
    return label;
}

QLabel* makeBox(QWidget* parent, const char* name, const QString& accessibleName, const Place& at) {
    auto* box = new QLabel("0", parent);
    box->setTextFormat(Qt::PlainText);
    box->setObjectName(name);
    box->setGeometry(at.left, at.top, at.width, at.height);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box->setLineWidth(1);
    box->setAlignment(Qt::AlignCenter);
    markAsFigure(box);
    box->setAccessibleName(accessibleName);
    box->setAccessibleDescription(box->text());
    return box;
}

// A box keeps its fixed name, so the figure it shows goes to screen readers
// as its description (which also tells them it changed). A figure too long
// for the box is drawn smaller rather than cut; one that fits goes back to
// the status bar's font.
void showInBox(QLabel* box, const QString& text) {
    const QFont barFont = box->parentWidget()->font();
    const QFont fitted = fitFont(barFont, text, box->contentsRect().width());
    box->setFont(fitted == barFont ? QFont() : fitted);
    box->setText(text);
    box->setAccessibleDescription(text);
}

}  // namespace

StatusBar::StatusBar(QWidget* client, QWidget& window) : window_(window) {
    Panel2 = new QFrame(client);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(kStatusBar.left, kStatusBar.top, kStatusBar.width, kStatusBar.height);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setLineWidth(1);
    Panel2->setAutoFillBackground(true);
    Panel2->setBackgroundRole(QPalette::Button);
    Panel2->setAccessibleName("Status");
    QFont font = Panel2->font();
    font.setPixelSize(11);
    Panel2->setFont(font);

    Label2 = makeLabel(Panel2, "Label2", "Current Score", kLabel2);
    Panel3 = makeBox(Panel2, "Panel3", "Current Score", kPanel3);
    Label3 = makeLabel(Panel2, "Label3", "Average Score", kLabel3);
    Panel4 = makeBox(Panel2, "Panel4", "Average Score", kPanel4);
    Label4 = makeLabel(Panel2, "Label4", "High Score",
                       {kLabel4Left, 6, kLabel4Right - kLabel4Left, kLabelHeight});
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Panel5 = makeBox(Panel2, "Panel5", "High Score", kPanel5);
    for (QLabel* label : {Label2, Label3}) {
        label->resize(std::max(label->width(), label->sizeHint().width()), kLabelHeight);
    }
    placeLabel4();
}

// The accessible name holds the whole caption. What is shown is cut to the
// room left of the high score's box; when it is cut, the whole caption is
// the tooltip.
void StatusBar::placeLabel4() {
    const QString full = Label4->accessibleName();
    const int room = kLabel4Right - kLabel4MinLeft;
    const QString shown = fitCaption(full, Label4->font(), room);
    Label4->setText(shown);
    Label4->setToolTip(shown == full ? QString() : plainToolTip(full));
    const int width = std::clamp(Label4->sizeHint().width(), kLabel4Right - kLabel4Left, room);
    Label4->setGeometry(kLabel4Right - width, 6, width, kLabelHeight);
}

void StatusBar::showScore(std::int32_t score) {
    showInBox(Panel3, QString::number(score));
}

void StatusBar::setCaption(const std::string& caption) {
    // Qt reads "[*]" in a title as its modified-marker and drops it; doubled,
    // it stands for itself, so a name holding it is shown exactly.
    window_.setWindowTitle(withoutControlCharacters(QString::fromStdString(caption))
                               .replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void StatusBar::setAverageText(const std::string& text) {
    showInBox(Panel4, QString::fromStdString(text));
}

void StatusBar::setHighScoreText(const std::string& text) {
    showInBox(Panel5, QString::fromStdString(text));
}

void StatusBar::setHighScoreLabel(const std::string& text) {
    // The holder's name is part of the caption, so it is part of the name.
    Label4->setAccessibleName(withoutControlCharacters(QString::fromStdString(text)));
    placeLabel4();
}

}  // namespace app
