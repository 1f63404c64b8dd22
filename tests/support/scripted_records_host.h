#pragma once

#include <string>
#include <vector>

#include "records/records.h"

namespace testing_support {

// A window stand-in: everything shown is kept in the order it was shown.
class ScriptedRecordsHost : public records::RecordsHost {
  public:
    void setCaption(const std::string& text) override { captions.push_back(text); }
    void setAverageText(const std::string& text) override { averages.push_back(text); }
    void setHighScoreText(const std::string& text) override { highScores.push_back(text); }
    void setHighScoreLabel(const std::string& text) override { highLabels.push_back(text); }

    std::vector<std::string> captions;
    std::vector<std::string> averages;    // Panel4
    std::vector<std::string> highScores;  // Panel5
    std::vector<std::string> highLabels;  // Label4
};

}  // namespace testing_support
