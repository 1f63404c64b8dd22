#pragma once

#include <QFrame>
#include <QString>
#include <string>

class QTextBrowser;

namespace app {

// The help topic in a small pop-up over the table; Escape or a click
// outside closes it. The help file is HTML whose topics are anchors named by
// their context number.
class HelpPopup : public QFrame {
  public:
    HelpPopup(std::string helpFile, QWidget* parent);

    // Shows the topic, centred over `over`.
    void showTopic(int context, QWidget* over);

    // The text on display, for tests.
    QString shownText() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    std::string helpFile_;
    bool wasActive_ = false;
    QTextBrowser* browser_;
};

// Finds the help file: the given setting first, then beside the executable
// (a build tree), then under the install prefix's data folder.
std::string locateHelpFile(const std::string& configured, const std::string& appDir);

}  // namespace app
