/*
 * Answers the program's boxes and prompts without a person, so a test can drive code that stops to
 * ask. A question is first recorded in calls, then answered from the front of its queue, or by a
 * default when that queue is empty. Tests fill the queues beforehand, or from a hook while a
 * prompt is open, and read calls afterwards.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/dialogs.h"

namespace testing_support {

// Dialogs answered from a script, remembering every question asked.
class ScriptedDialogs : public app::Dialogs {
  public:
    struct Call {
        // "MessageDlg", "MessageDlgPos", "InputQuery", "SelectDeal", "Error", "FailedSave"
        std::string kind;
        std::string text;
        // Both are -1 for kinds that pass no position, except InputQuery and SelectDeal, which
        // leave 0.
        int x = 0;
        int y = 0;
        std::string value;  // InputQuery: the value offered
    };

    std::vector<Call> calls;
    // Shared by MessageDlg and MessageDlgPos, so answers must be queued in the order the two are
    // called.
    std::deque<app::DialogResult> boxAnswers;        // default: Yes / OK
    std::deque<std::optional<std::string>> names;    // nullopt = Cancel; default: "Tester"
    std::deque<app::FailedSaveChoice> saveChoices;   // default: Stay
    std::deque<std::optional<std::uint32_t>> deals;  // nullopt = Cancel; default: Cancel
    bool abandoned = false;
    // Runs inside AskAfterFailedSave before it answers.
    std::function<void()> whileAskingAfterFailedSave;
    // Runs inside InputQuery before it answers, as a player taking time would.
    std::function<void()> whilePrompting;

    app::DialogResult MessageDlg(const std::string& message, app::DialogType type,
                                 app::DialogButtons buttons) override {
        calls.push_back({"MessageDlg", message, -1, -1, {}});
        return answer(type, buttons);
    }
    app::DialogResult MessageDlgPos(const std::string& message, app::DialogType type,
                                    app::DialogButtons buttons, int x, int y) override {
        calls.push_back({"MessageDlgPos", message, x, y, {}});
        return answer(type, buttons);
    }
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override {
        // Recorded before value is overwritten, so the entry keeps what the caller offered.
        calls.push_back({"InputQuery", caption + "|" + prompt, 0, 0, value});
        if (whilePrompting) {
            whilePrompting();
        }
        // The queue is read only after the hook, which can therefore still add the name for this
        // very prompt.
        std::optional<std::string> name = std::string("Tester");
        if (!names.empty()) {
            name = names.front();
            names.pop_front();
        }
        // Cancel uses up its entry but leaves the caller's value as it was.
        if (!name) {
            return false;
        }
        value = *name;
        return true;
    }
    bool SelectDeal(std::uint32_t last, std::uint32_t& deal) override {
        // Both numbers are kept as decimal text: last 500 with deal 7 gives text "500" and value
        // "7".
        calls.push_back({"SelectDeal", std::to_string(last), 0, 0, std::to_string(deal)});
        // With {nullopt, 5} queued, the first call drops the nullopt and cancels, and the second
        // sets deal to 5; last is not checked.
        if (deals.empty() || !deals.front()) {
            if (!deals.empty()) {
                deals.pop_front();
            }
            return false;
        }
        deal = *deals.front();
        deals.pop_front();
        return true;
    }
    void ShowError(const std::string& message) override {
        calls.push_back({"Error", message, -1, -1, {}});
    }
    app::FailedSaveChoice AskAfterFailedSave(const std::string& message) override {
        calls.push_back({"FailedSave", message, -1, -1, {}});
        if (whileAskingAfterFailedSave) {
            whileAskingAfterFailedSave();
        }
        if (saveChoices.empty()) {
            return app::FailedSaveChoice::Stay;
        }
        const app::FailedSaveChoice choice = saveChoices.front();
        saveChoices.pop_front();
        return choice;
    }
    void abandon() override { abandoned = true; }

    // Returns copies in the order asked, so later questions don't change the result.
    std::vector<Call> ofKind(const std::string& kind) const {
        std::vector<Call> out;
        for (const Call& c : calls) {
            if (c.kind == kind) {
                out.push_back(c);
            }
        }
        return out;
    }

  private:
    app::DialogResult answer(app::DialogType /*type*/, app::DialogButtons buttons) {
        // An OK-only box takes nothing from boxAnswers; a queued answer waits for the next box
        // with other buttons.
        if (buttons == app::DialogButtons::Ok) {
            return app::DialogResult::Ok;
        }
        if (boxAnswers.empty()) {
            return app::DialogResult::Yes;
        }
        const app::DialogResult a = boxAnswers.front();
        boxAnswers.pop_front();
        return a;
    }
};

}  // namespace testing_support
