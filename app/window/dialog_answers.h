#pragma once

#include <QPoint>
#include <exception>
#include <string>

#include "app/dialogs/dialogs.h"
#include "flow/game_flow.h"

class QWidget;

namespace app {

class TableWidget;

// The flow's questions answered with the dialogs: the name prompt, the
// Yes/No boxes over the stock, the congratulations and the error boxes.
class DialogAnswers {
  public:
    // dialogs, window and table must outlive the answers.
    DialogAnswers(Dialogs& dialogs, QWidget& window, const TableWidget& table);

    bool promptName(std::string& name);
    flow::Answer ask(const std::string& message);
    // The box at the window when atWindow, else centred on the screen.
    void congratulate(bool atWindow);
    void reportSaveFailure(const std::exception& error);
    flow::AfterFailedSave askAfterFailedSave(const std::exception& error);
    // Where a box that belongs to the table puts its top-left corner, on
    // the screen: over the stock, at any size.
    QPoint boxCorner() const;

  private:
    Dialogs& dialogs_;
    QWidget& window_;
    const TableWidget& table_;
};

}  // namespace app
