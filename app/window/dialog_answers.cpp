#include "app/window/dialog_answers.h"

#include <QWidget>

#include "app/table/table_widget.h"
#include "app/window/save_failure.h"

namespace app {

namespace {

// At the designed size, message boxes that belong to the table stand at this
// offset from the window's outer corner, over the stock.
constexpr QPoint kBoxOffset(14, 227);

}  // namespace

DialogAnswers::DialogAnswers(Dialogs& dialogs, QWidget& window, const TableWidget& table)
    : dialogs_(dialogs), window_(window), table_(table) {}

bool DialogAnswers::promptName(std::string& name) {
    return dialogs_.InputQuery("User", "Enter your name", name);
}

flow::Answer DialogAnswers::ask(const std::string& message) {
    const QPoint at = boxCorner();
    switch (dialogs_.MessageDlgPos(message, DialogType::Confirmation, DialogButtons::YesNo, at.x(),
                                   at.y())) {
        case DialogResult::Yes:
            return flow::Answer::Yes;
        case DialogResult::No:
            return flow::Answer::No;
        default:
            return flow::Answer::Closed;
    }
}

void DialogAnswers::congratulate(bool atWindow) {
    const std::string text = "Congratulations - High Score";
    if (atWindow) {
        const QPoint at = boxCorner();
        dialogs_.MessageDlgPos(text, DialogType::Information, DialogButtons::Ok, at.x(), at.y());
    } else {
        dialogs_.MessageDlg(text, DialogType::Information, DialogButtons::Ok);
    }
}

void DialogAnswers::reportSaveFailure(const std::exception& error) {
    dialogs_.ShowError(errorText(error));
}

flow::AfterFailedSave DialogAnswers::askAfterFailedSave(const std::exception& error) {
    switch (dialogs_.AskAfterFailedSave(errorText(error))) {
        case FailedSaveChoice::Retry:
            return flow::AfterFailedSave::Retry;
        case FailedSaveChoice::Quit:
            return flow::AfterFailedSave::Quit;
        case FailedSaveChoice::Stay:
            break;
    }
    return flow::AfterFailedSave::Stay;
}

QPoint DialogAnswers::boxCorner() const {
    // The table's corner keeps its offset from the window's outer corner
    // (the frame and the menu bar) at any size; the box stands over the
    // table point it stood over at the designed size, wherever the table
    // is drawn now.
    const QPoint tableCorner = table_.mapToGlobal(QPoint(0, 0)) - window_.frameGeometry().topLeft();
    return table_.mapToGlobal(table_.fit().toWidget(kBoxOffset - tableCorner));
}

}  // namespace app
