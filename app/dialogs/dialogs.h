#pragma once

#include <QPointer>
#include <cstdint>
#include <string>
#include <utility>

#include "app/window/key_warmup.h"
#include "app/window/press_guard.h"

class QWidget;

namespace app {

enum class DialogType { Information, Confirmation, Error };
enum class DialogButtons { Ok, YesNo };
// What the player chose when the close could not save.
enum class FailedSaveChoice { Retry, Quit, Stay };

// The program's name as the player sees it: the title of every box.
inline constexpr const char* kApplicationTitle = "Brindlow";

// What a box was answered with; the numbers are the classic results.
enum class DialogResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// The program's modal boxes. The real ones are Qt's; tests answer them from
// a script.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A box centred on the screen.
    virtual DialogResult MessageDlg(const std::string& message, DialogType type,
                                    DialogButtons buttons) = 0;
    // A box with its top-left corner at the screen point (x, y); a negative
    // coordinate centres the box on that axis instead. With Yes/No, Yes is
    // the default, Escape answers No and the title-bar close button Cancel.
    virtual DialogResult MessageDlgPos(const std::string& message, DialogType type,
                                       DialogButtons buttons, int x, int y) = 0;
    // A one-line text prompt centred on the screen, value preselected, at
    // most 255 characters. True on OK with value set; false otherwise.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                            std::string& value) = 0;
    // "Select Deal": a deal number from 0 to last, deal offered first, all
    // selected; OK stays greyed while the entry is no such number. True on OK
    // with deal set; false otherwise.
    virtual bool SelectDeal(std::uint32_t last, std::uint32_t& deal) = 0;
    // The error box for an error no handler dealt with.
    virtual void ShowError(const std::string& message) = 0;
    // The error box of a close that could not save: Retry (the default),
    // Quit Without Saving, or Cancel (also Escape and the close button) to
    // stay.
    virtual FailedSaveChoice AskAfterFailedSave(const std::string& message) = 0;
    // The program is ending without the player: the open boxes close, and
    // from now on every box answers at once as if dismissed.
    virtual void abandon() = 0;
};

// The Qt boxes: each is made for one question.
class QtDialogs : public Dialogs {
  public:
    // parent: the window the boxes belong to (may be null); clock: the time
    // a fresh box is measured by (see ignoreEarlyPresses).
    explicit QtDialogs(QWidget* parent = nullptr, BoxClock clock = steadyBoxClock())
        : parent_(parent), clock_(std::move(clock)) {}
    // Takes along a closed prompt that the event loop has not yet taken down.
    ~QtDialogs() override;
    QtDialogs(const QtDialogs&) = delete;
    QtDialogs& operator=(const QtDialogs&) = delete;
    void setParent(QWidget* parent) { parent_ = parent; }

    DialogResult MessageDlg(const std::string& message, DialogType type,
                            DialogButtons buttons) override;
    DialogResult MessageDlgPos(const std::string& message, DialogType type, DialogButtons buttons,
                               int x, int y) override;
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override;
    bool SelectDeal(std::uint32_t last, std::uint32_t& deal) override;
    void ShowError(const std::string& message) override;
    FailedSaveChoice AskAfterFailedSave(const std::string& message) override;
    void abandon() override;

  private:
    QWidget* parent_;
    BoxClock clock_;
    bool abandoned_ = false;
    TextInputWarmUp warmUp_;
    QPointer<QObject> closedPrompt_;
};

}  // namespace app
