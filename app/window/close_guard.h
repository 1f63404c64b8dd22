#pragma once

#include <functional>
#include <optional>
#include <string>

#include "flow/game_flow.h"

class QWidget;

namespace app {

class Dialogs;
class SaveWait;

// The window's close: the flow's save with its questions when the player
// closes, and the ends that ask nothing (a signal, a logout). The window
// goes once, and a close never starts inside a save that waits for the
// lock.
class CloseGuard {
  public:
    // Everything handed in must outlive the guard; closeHelp closes the help
    // window, if one is open.
    CloseGuard(QWidget& window, flow::GameFlow& flow, SaveWait& saveWait, Dialogs& dialogs,
               std::function<void()> closeHelp);

    // Whether a close asked for now may go ahead: false when the player
    // chose to stay or a save is under way.
    bool mayClose();
    // The flow ends the program, its records saved: the window goes without
    // saving again.
    void closeProgram();
    bool ending() const { return closed_; }
    // A signal or the session's end: one save, no box, and the window goes.
    // Any box still open answers at once. Returns the line to report when
    // the save failed.
    std::optional<std::string> endWithoutAsking();
    // A signal: as endWithoutAsking, then ended gets the line to report. A
    // save waiting for another program's lock waits a moment at most from
    // now, and the ending follows once it is done, never inside it.
    void endOnSignal(std::function<void(const std::optional<std::string>& failure)> ended);

  private:
    // At logout the records are saved while the desktop asks, with no box
    // for it to wait on.
    void saveAtLogout();

    QWidget& window_;
    flow::GameFlow& flow_;
    SaveWait& saveWait_;
    Dialogs& dialogs_;
    std::function<void()> closeHelp_;
    bool closed_ = false;
};

}  // namespace app
