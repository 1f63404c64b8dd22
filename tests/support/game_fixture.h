#pragma once

#include <deque>
#include <string>
#include <vector>

#include "cards/card_store.h"
#include "game/game.h"
#include "tests/support/recording_canvas.h"

namespace testing_support {

// A host that keeps what the rules told it and answers boxes from a queue
// (Yes when the queue is empty).
class RecordingGameHost : public game::GameHost {
  public:
    std::vector<std::int32_t> scores;
    bool undoEnabled = false;
    std::deque<int> answers;
    std::vector<std::string> questions;
    int closes = 0;
    std::vector<std::pair<bool, std::int32_t>> recorded;  // (atWindow, score)
    const game::Table* table = nullptr;
    // Boxes, records and closes in the order they happened.
    std::vector<std::string> events;

    void showScore(std::int32_t score) override { scores.push_back(score); }
    void setUndoEnabled(bool enabled) override { undoEnabled = enabled; }
    int askAtWindow(const std::string& message) override {
        questions.push_back(message);
        events.push_back(message);
        if (answers.empty()) {
            return game::kResultYes;
        }
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void closeWindow() override {
        ++closes;
        events.push_back("close");
    }
    void recordGame(bool atWindow) override {
        recorded.emplace_back(atWindow, table ? table->Score : 0);
        events.push_back("record");
    }
};

inline platform::Clock fixedClock(int h, int m, int s, int ms) {
    return [=] { return platform::TimeOfDay{h, m, s, ms}; };
}

// A game over the real card store, drawing onto a recording canvas.
struct GameFixture {
    explicit GameFixture(platform::Clock clock = fixedClock(0, 0, 0, 0))
        : game(store, host, &canvas, std::move(clock)) {
        store.InitializeDeck(&canvas);
        store.SetCurrentBack(3);
        host.table = &game.table();
    }

    RecordingCanvas canvas;
    cards::CardStore store;
    RecordingGameHost host;
    game::Game game;
};

}  // namespace testing_support
