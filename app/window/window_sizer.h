#pragma once

#include <QObject>
#include <QSize>
#include <string>

#include "app/window/window_settings.h"

class QAction;
class QResizeEvent;
class QTimer;
class QWidget;

namespace app {

// Keeps a window's size, and whether it is maximised or full screen, from
// one run to the next in the settings file, and does the work of its Full
// Screen item, whose check mark follows the window's state however it
// changed. What the window manager or the player changes after the first
// show is written a moment later, once a drag has settled, and at the
// latest when the window hides; a window never resized writes nothing.
// The window never grows past the largest desktop Qt reports (and at least
// 7680 x 4320 device pixels): its back buffer is as large as it is, and a
// window manager or a script may ask for 65535 x 65535.
class WindowSizer : public QObject {
  public:
    // window and fullScreen must outlive this object; an empty path keeps
    // nothing.
    WindowSizer(QWidget& window, QAction& fullScreen, std::string settingsPath);

    // Before the first show: the size the file holds, cut to the screen and
    // never below the window's least size, and its states.
    void restore();
    // The player has signed in and the table has the keyboard: a full
    // screen kept for later goes on now.
    void signedIn();
    // What is in the file, or would be had the defaults been written.
    const WindowSettings& stored() const { return stored_; }
    // The player's choice of card motion, kept from now on.
    void keepMotion(bool on);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool isNormal() const;
    // Sets the window's largest size for the screens there are now, and
    // brings back a size that passed over it.
    void keepWithinCeiling();
    // True when the resize was a rounding step nobody asked for, and is
    // being taken back.
    bool undoCreep(const QResizeEvent& event);
    void enterPendingFullScreen();
    // What a size cut to the screen leaves free beside the frame.
    QSize panelRoom() const;
    // Cuts a normal window whose frame would pass the screen's free area.
    void fitFrameToScreen();
    void save();

    QWidget& window_;
    QAction& fullScreen_;
    std::string path_;
    WindowSettings stored_;
    // The size to come back to from maximised or full screen; invalid for
    // the designed size.
    QSize normalSize_;
    QTimer* saveTimer_;
    // The size the last resize that was no rounding step left.
    QSize settled_;
    bool shown_ = false;
    // The kept size was larger than the screen.
    bool cut_ = false;
    // Full screen kept, and waiting for the sign-in and the keyboard.
    bool fullScreenPending_ = false;
    bool signedIn_ = false;
};

}  // namespace app
