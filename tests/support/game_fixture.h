#pragma once

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "cards/card_store.h"
#include "game/game.h"
#include "tests/support/recording_canvas.h"

namespace game {

// How a failed expectation shows a move.
inline void PrintTo(const Move& move, std::ostream* out) {
    constexpr const char* kKinds[] = {"none", "column", "stock", "undo", "redo"};
    *out << kKinds[static_cast<int>(move.kind)];
    if (move.kind == Move::Kind::Column) {
        *out << ' ' << move.column;
    }
}

}  // namespace game

namespace testing_support {

// A host that keeps what the rules showed.
class RecordingGameHost : public game::GameHost {
  public:
    std::vector<std::int32_t> scores;
    bool undoEnabled = false;
    bool redoEnabled = false;

    void showScore(std::int32_t score) override { scores.push_back(score); }
    void setUndoEnabled(bool enabled) override { undoEnabled = enabled; }
    void setRedoEnabled(bool enabled) override { redoEnabled = enabled; }
};

// How a Yes/No box was answered.
enum class Answer { Yes, No, Cancel };

inline platform::Clock fixedClock(int h, int m, int s, int ms) {
    return [=] { return platform::TimeOfDay{h, m, s, ms}; };
}

// A game over the real card store, drawing onto a recording canvas, and
// what the window does with its outcomes: boxes answered from a queue (Yes
// when it is empty), finished games recorded, closes counted.
struct GameFixture {
    explicit GameFixture(platform::Clock clock = fixedClock(0, 0, 0, 0))
        : game(store, host, &canvas, std::move(clock)) {
        store.InitializeDeck(&canvas);
        store.SetCurrentBack(cards::kTableBack);
    }

    // A press on the table: a blocked game is recorded, then "Deal Again?"
    // deals anew or closes the window.
    game::Outcome press(int x, int y) {
        const game::Outcome outcome = game.FormMouseDown(x, y);
        if (outcome == game::Outcome::Blocked) {
            record(true);
            if (ask("Deal Again?") == Answer::No) {
                ++closes;
                events.push_back("close");
            } else {
                game.dealAgain();
            }
        }
        return outcome;
    }

    // Game/New: on Yes the game is recorded and a new one dealt.
    void newGame() {
        if (ask("Abort current game?") != Answer::Yes) {
            return;
        }
        record(false);
        game.Deal();
    }

    RecordingCanvas canvas;
    cards::CardStore store;
    RecordingGameHost host;
    game::Game game;

    std::deque<Answer> answers;
    std::vector<std::string> questions;
    std::vector<std::pair<bool, std::int32_t>> recorded;  // (atWindow, score)
    int closes = 0;
    // Boxes, records and closes in the order they happened.
    std::vector<std::string> events;

  private:
    Answer ask(const std::string& message) {
        questions.push_back(message);
        events.push_back(message);
        if (answers.empty()) {
            return Answer::Yes;
        }
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void record(bool atWindow) {
        recorded.emplace_back(atWindow, game.table().Score);
        events.push_back("record");
    }
};

}  // namespace testing_support
