#pragma once

#include <QObject>

class QWidget;

namespace app {

// Centres a window on its screen at its first show, never above or left of
// the screen's corner, and once more when the window manager has framed it:
// the frame's size is known only some time after the first show, and
// without a window manager there is no frame and the first placement stands.
class WindowCentring : public QObject {
  public:
    // window must outlive this object, which it parents.
    explicit WindowCentring(QWidget& window);

    void centre();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watchForFrame();

    QWidget& window_;
    bool centred_ = false;
};

}  // namespace app
