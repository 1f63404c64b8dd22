#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "records/records.h"

namespace testing_support {

// A window stand-in: prompt answers are queued beforehand, everything shown
// is kept in the order it was shown.
class ScriptedRecordsHost : public records::RecordsHost {
  public:
    void answer(std::string text) { answers_.push_back({true, std::move(text)}); }
    void cancel() { answers_.push_back({false, {}}); }

    bool promptName(std::string& name) override {
        prompts.push_back(name);
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected name prompt";
            return false;
        }
        const Answer a = answers_.front();
        answers_.pop_front();
        if (a.ok) {
            name = a.text;
        }
        return a.ok;
    }
    void setCaption(const std::string& text) override { captions.push_back(text); }
    void setAverageText(const std::string& text) override { averages.push_back(text); }
    void setHighScoreText(const std::string& text) override { highScores.push_back(text); }
    void setHighScoreLabel(const std::string& text) override { highLabels.push_back(text); }

    std::vector<std::string> prompts;  // the text each prompt started with
    std::vector<std::string> captions;
    std::vector<std::string> averages;    // Panel4
    std::vector<std::string> highScores;  // Panel5
    std::vector<std::string> highLabels;  // Label4

  private:
    struct Answer {
        bool ok;
        std::string text;
    };
    std::deque<Answer> answers_;
};

}  // namespace testing_support
