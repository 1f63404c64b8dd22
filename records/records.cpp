#include "records/records.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "platform/ini_file.h"

namespace records {

namespace {

const std::string kGameSection = "game";

std::string highScoreLabel(const std::string& holder) {
    return "High Score [" + holder + "]";
}

}  // namespace

Records::Records(RecordsHost& host, std::string path, platform::WriteOps& ops)
    : host_(host), path_(std::move(path)), ops_(&ops) {}

void Records::FormCreate() {
    const platform::IniFile ini(path_, "brindlow.ini", *ops_);
    userName_ = ini.ReadString(kGameSection, "user", "");
}

void Records::SignIn(const std::string& enteredName) {
    signInAs(enteredName);
    host_.setHighScoreText(std::to_string(highScore_));
    host_.setHighScoreLabel(highScoreLabel(highScoreName_));
}

void Records::SignInCancelled() {
    userName_.clear();
}

void Records::ChangeUserCancelled() {
    // Deliberately not upper-cased. The held counts stay with owner_, so
    // the close never files them under "Nameless".
    userName_ = "Nameless";
}

void Records::HighScores1Click(const std::string& enteredName) {
    // Save the outgoing player first, or the games played since signing in
    // would be lost. A failure leaves that player signed in.
    saveRecords();
    // Panel5 and Label4 keep showing the high score: after the save it is the
    // stored one, which the reads below take again.
    signInAs(enteredName);
    if (gamesPlayed_ <= 0) {
        // The average shown must be the new player's, not the last one's.
        host_.setAverageText("0");
    }
}

bool Records::RecordGame(std::int32_t score) {
    gamesPlayed_ = saturatingAdd(gamesPlayed_, 1);
    totalScore_ = saturatingAdd(totalScore_, score);
    unsavedGames_ += 1;
    unsavedTotal_ += score;
    host_.setAverageText(averageText(totalScore_, gamesPlayed_));
    newHighScore_ = score > highScore_;
    if (!newHighScore_) {
        return false;
    }
    highScore_ = score;
    highScoreName_ = userName_;
    host_.setHighScoreText(std::to_string(highScore_));
    host_.setHighScoreLabel(highScoreLabel(highScoreName_));
    return true;
}

void Records::FormClose() {
    std::int32_t games = 0;
    std::int32_t total = 0;
    std::int32_t high = 0;
    std::string holder;
    // The five keys in their order, stored in one replacement of the file:
    // a crash or a kill between two of them must never leave a player's
    // games without their total, or a high score under another's name.
    platform::IniFile(path_, "brindlow.ini", *ops_)
        .Update([&](const platform::IniSnapshot& stored) {
            std::vector<platform::ProfileEntry> entries;
            if (loaded_) {
                high = stored.ReadInteger(kGameSection, "high", 0);
                holder = stored.ReadString(kGameSection, "name", "");
                // Decided here even when the write then fails: the file
                // holds a score this window's game did not beat.
                newHighScore_ = newHighScore_ && highScore_ > high;
                if (highScore_ > high) {
                    high = highScore_;
                    holder = highScoreName_;
                }
                games = saturatingAdd(stored.ReadInteger(owner_, "games", 0), unsavedGames_);
                total = saturatingAdd(stored.ReadInteger(owner_, "total", 0), unsavedTotal_);
                entries.push_back({kGameSection, "high", std::to_string(high)});
                entries.push_back({kGameSection, "name", holder});
            }
            entries.push_back({kGameSection, "user", userName_});
            if (loaded_) {
                entries.push_back({owner_, "games", std::to_string(games)});
                entries.push_back({owner_, "total", std::to_string(total)});
            }
            return entries;
        });
    unsavedGames_ = 0;
    unsavedTotal_ = 0;
    if (loaded_) {
        showMerged(games, total, high, holder);
    }
}

void Records::showMerged(std::int32_t games, std::int32_t total, std::int32_t high,
                         const std::string& holder) {
    // After a cancelled Change User the counts shown are no longer the
    // owner's; nothing of theirs is shown again.
    if (owner_ == userName_ && (games != gamesPlayed_ || total != totalScore_)) {
        gamesPlayed_ = games;
        totalScore_ = total;
        host_.setAverageText(averageText(totalScore_, gamesPlayed_));
    }
    if (high != highScore_ || holder != highScoreName_) {
        highScore_ = high;
        highScoreName_ = holder;
        host_.setHighScoreText(std::to_string(highScore_));
        host_.setHighScoreLabel(highScoreLabel(highScoreName_));
    }
}

void Records::signInAs(const std::string& enteredName) {
    userName_ = upperAscii(enteredName);
    host_.setCaption("Brindlow - " + userName_);
    {
        // One read for the four keys: read one by one, another window's save
        // in between could pair its high score with this file's counts.
        const platform::ProfileSnapshot file =
            platform::IniFile(path_, "brindlow.ini", *ops_).Snapshot();
        const platform::IniSnapshot stored(file);
        highScore_ = stored.ReadInteger(kGameSection, "high", 0);
        highScoreName_ = stored.ReadString(kGameSection, "name", "");
        gamesPlayed_ = stored.ReadInteger(userName_, "games", 0);
        totalScore_ = stored.ReadInteger(userName_, "total", 0);
    }
    loaded_ = true;
    owner_ = userName_;
    newHighScore_ = false;
    unsavedGames_ = 0;
    unsavedTotal_ = 0;
    if (gamesPlayed_ > 0) {
        host_.setAverageText(averageText(totalScore_, gamesPlayed_));
    }
}

std::int32_t saturatingAdd(std::int32_t a, std::int64_t b) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Far from the 64-bit limits: b is a sum of 32-bit scores over one run.
    return static_cast<std::int32_t>(std::clamp(std::int64_t{a} + b, kMin, kMax));
}

std::string averageText(std::int32_t total, std::int32_t games) {
    if (games == 0) {
        return "0";
    }
    // 64 bits hold every quotient, including INT32_MIN / -1.
    std::int64_t num = total;
    std::int64_t den = games;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    std::int64_t quotient = num / den;
    std::int64_t remainder = num % den;
    if (remainder < 0) {  // floor, so that 0 <= remainder < den
        quotient -= 1;
        remainder += den;
    }
    const std::int64_t twice = 2 * remainder;
    if (twice > den || (twice == den && quotient % 2 != 0)) {
        quotient += 1;
    }
    return std::to_string(quotient);
}

std::string upperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

}  // namespace records
