#pragma once

#include <cstdint>
#include <string>

#include "platform/write_ops.h"

namespace records {

// What the records need of the window.
class RecordsHost {
  public:
    virtual ~RecordsHost() = default;

    virtual void setCaption(const std::string& caption) = 0;
    virtual void setAverageText(const std::string& text) = 0;     // Panel4
    virtual void setHighScoreText(const std::string& text) = 0;   // Panel5
    virtual void setHighScoreLabel(const std::string& text) = 0;  // Label4
};

// The player's name, statistics and the one high score, and their keeping
// in the statistics file.
//
// Several windows may keep one file. A save therefore never writes the
// counts it holds: under the file's lock it adds the games recorded since
// its last save to what the file holds now, raises the high score only with
// a higher one, and then shows what it stored. With one window that is
// exactly what the window held.
class Records {
  public:
    // path: the statistics file; ops: the calls its saves make. The host and
    // the ops must outlive the records.
    Records(RecordsHost& host, std::string path,
            platform::WriteOps& ops = platform::realWriteOps());

    // Window creation: remembers the last player's name, the one the name
    // prompt offers (UserName()).
    void FormCreate();
    // The records never ask for a name themselves: whoever asks calls one of
    // the four below once the prompt has closed, so nothing can reach the
    // records while one of their own calls waits on a box.
    //
    // Start-up sign-in as the name entered at the prompt.
    void SignIn(const std::string& enteredName);
    // The start-up prompt was cancelled: the player's name becomes empty.
    void SignInCancelled();
    // Game/Change User... answered with a name: first saves the outgoing
    // player's records as the close would, then signs the new player in.
    // Throws platform::IniWriteError when that save fails; the outgoing
    // player then stays signed in.
    void HighScores1Click(const std::string& enteredName);
    // Change User cancelled: the player becomes "Nameless".
    void ChangeUserCancelled();
    // Counts a finished game with its final score. True when it beats the
    // high score held; the window then saves, and congratulates when
    // newHighScoreStands() after the save.
    bool RecordGame(std::int32_t score);
    // Whether the last recorded game set the high score: it beat the one
    // held and, once a save has read the file, the one stored there too
    // (another window may have stored a higher one in the meantime).
    bool newHighScoreStands() const { return newHighScore_; }
    // Writes what the close writes, all or nothing, merged with what the file
    // holds. Throws platform::IniWriteError, and then the file is as it was
    // and the games stay to be saved by a later call.
    void FormClose();
    // The same writes as the close, made after every recorded game.
    void saveRecords() { FormClose(); }

    const std::string& UserName() const { return userName_; }
    std::int32_t GamesPlayed() const { return gamesPlayed_; }
    std::int32_t TotalScore() const { return totalScore_; }
    std::int32_t HighScore() const { return highScore_; }
    const std::string& HighScoreName() const { return highScoreName_; }

  private:
    // Upper-cases the name, shows it in the caption, reads the high score and
    // the player's counts, and shows the average when there are games.
    void signInAs(const std::string& enteredName);
    // Shows the figures a save stored where they differ from those held.
    void showMerged(std::int32_t games, std::int32_t total, std::int32_t high,
                    const std::string& holder);

    RecordsHost& host_;
    std::string path_;
    platform::WriteOps* ops_;
    std::string userName_;
    std::int32_t gamesPlayed_ = 0;
    std::int32_t totalScore_ = 0;
    std::int32_t highScore_ = 0;
    std::string highScoreName_;
    // Set once a sign-in has read the records; the counts belong to owner_.
    bool loaded_ = false;
    std::string owner_;
    bool newHighScore_ = false;
    // Recorded for owner_ since the last save, to be added to what is stored.
    std::int64_t unsavedGames_ = 0;
    std::int64_t unsavedTotal_ = 0;
};

// a + b held to the 32-bit range, so counters stop at the limit instead of
// wrapping negative.
std::int32_t saturatingAdd(std::int32_t a, std::int64_t b);

// The average shown in Panel4: total / games to the nearest integer, halves
// to even, for either sign of total and games. "0" when games is 0, which a
// negative stored count can reach once a game is recorded.
std::string averageText(std::int32_t total, std::int32_t games);

// ASCII-only upper-casing; every other byte stays as it is.
std::string upperAscii(std::string text);

}  // namespace records
