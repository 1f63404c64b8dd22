#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cards/card_store.h"
#include "flow/clock_seeds.h"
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

inline platform::Clock fixedClock(int h, int m, int s, int ms) {
    return [=] { return platform::TimeOfDay{h, m, s, ms}; };
}

// A game over the real card store, drawing onto a recording canvas. What
// follows its outcomes is the flow's (flow_fixture.h).
struct GameFixture {
    explicit GameFixture(platform::Clock clock = fixedClock(0, 0, 0, 0))
        : game(store, host, &canvas, flow::clockSeeds(std::move(clock))) {
        store.InitializeDeck(&canvas);
        store.SetCurrentBack(cards::kTableBack);
    }

    RecordingCanvas canvas;
    cards::CardStore store;
    RecordingGameHost host;
    game::Game game;
};

}  // namespace testing_support
