#include "app/dialogs/help_popup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace app {

namespace {
constexpr int kPopupWidth = 380;
constexpr int kPopupHeight = 250;
}  // namespace

HelpPopup::HelpPopup(std::string helpFile, QWidget* parent)
    // A tool window, not a pop-up: screen readers are shown no pop-up
    // windows, so a pop-up's text would never be heard. It closes as a
    // pop-up does: on Escape, or once another window takes the focus.
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint), helpFile_(std::move(helpFile)) {
    setObjectName("HelpPopup");
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // A pop-up has no title bar, but a screen reader names the window by it.
    setWindowTitle(QStringLiteral("Help"));
    setAccessibleName(QStringLiteral("Help"));
    resize(kPopupWidth, kPopupHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    browser_ = new QTextBrowser(this);
    browser_->setOpenLinks(false);
    browser_->setAccessibleName("Help");
    layout->addWidget(browser_);
}

void HelpPopup::showTopic(int context, QWidget* over) {
    const QString path = QString::fromStdString(helpFile_);
    const QString anchor = QString::number(context);
    QFile file(path);
    if (!helpFile_.empty() && file.open(QIODevice::ReadOnly)) {
        browser_->setSearchPaths({QFileInfo(path).absolutePath()});
        browser_->setHtml(QString::fromUtf8(file.readAll()));
        browser_->scrollToAnchor(anchor);
    } else {
        browser_->setHtml(
            QStringLiteral("<p><b>Help is not available.</b></p>"
                           "<p>The help file could not be opened:<br><tt>%1</tt></p>")
                .arg(path.isEmpty() ? QStringLiteral("(none found)") : path.toHtmlEscaped()));
    }
    if (over != nullptr) {
        const QPoint centre = over->mapToGlobal(over->rect().center());
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
    show();
    raise();
    activateWindow();
    browser_->setFocus();
}

void HelpPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void HelpPopup::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // A click elsewhere closes it: the focus leaves this window.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) {
        if (wasActive_) {
            close();
        }
    }
    wasActive_ = isActiveWindow();
}

QString HelpPopup::shownText() const {
    return browser_->toPlainText();
}

std::string locateHelpFile(const std::string& configured, const std::string& appDir) {
    const QString name = QStringLiteral("brindlow-help.html");
    QStringList candidates;
    if (!configured.empty()) {
        candidates << QString::fromStdString(configured);
    }
    const QString dir = QString::fromStdString(appDir);
    candidates << dir + "/data/" + name;
#ifdef BRINDLOW_DATA_REL
    // The data folder is normally relative to the prefix, so a moved install
    // still finds it; an absolute one is taken as it is.
    const QString data = QStringLiteral(BRINDLOW_DATA_REL);
    candidates << (QDir::isAbsolutePath(data) ? data : dir + "/../" + data) + "/" + name;
#endif
    for (const QString& c : candidates) {
        if (QFileInfo(c).isFile()) {
            return QFileInfo(c).absoluteFilePath().toStdString();
        }
    }
    return candidates.isEmpty() ? std::string() : candidates.back().toStdString();
}

}  // namespace app
