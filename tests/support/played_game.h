#pragma once

// Games played through the real rules to a chosen point: hands cleared
// along the solver's line, then seeded random moves of every kind (column
// plays, stock turns, undo, redo), then a few undos, so the table carries a
// real history with undo and redo pending.

#include <cstdint>
#include <random>
#include <vector>

#include "game/game.h"
#include "game/kept_game.h"
#include "game/solver.h"
#include "tests/support/game_fixture.h"

namespace testing_support {

struct PlayedGame {
    const char* what;
    platform::TimeOfDay clock;  // the time every deal is shuffled at
    int handsToClear = 0;
    int randomMoves = 0;
    std::uint32_t randomSeed = 1;
    int undosAtEnd = 0;
};

// The moves that can be made now; none when the game is over.
inline std::vector<game::Move> movesNow(const game::Game& g) {
    std::vector<game::Move> moves;
    const game::Table& t = g.table();
    for (int c = 1; c <= game::kColumnCount; ++c) {
        if (g.bottomPlays(c)) {
            moves.push_back(game::Move::ofColumn(c));
        }
    }
    if (t.StockCount > 0) {
        moves.push_back(game::Move::stock());
    }
    if (t.UndoCount > 0) {
        moves.push_back(game::Move::undo());
    }
    if (t.RedoCount > 0) {
        moves.push_back(game::Move::redo());
    }
    return moves;
}

// Plays n random moves (fewer when the game ends); every move applies.
inline void playRandomMoves(game::Game& g, int n, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < n; ++i) {
        const std::vector<game::Move> moves = movesNow(g);
        if (moves.empty()) {
            return;
        }
        g.apply(moves[random() % moves.size()]);
    }
}

// Clears the hand on the table along the solver's line; false when it
// cannot be cleared.
inline bool clearHand(game::Game& g) {
    const game::Solution s = game::solve(g.table());
    if (s.verdict != game::Solution::Verdict::Clearable) {
        return false;
    }
    for (const game::Move m : s.line) {
        g.apply(m);
    }
    return true;
}

// Plays p on f's game from its first deal; the hands it cleared.
inline int play(GameFixture& f, const PlayedGame& p) {
    f.game.startFirstDeal();
    int cleared = 0;
    while (cleared < p.handsToClear && clearHand(f.game)) {
        ++cleared;
    }
    playRandomMoves(f.game, p.randomMoves, p.randomSeed);
    for (int i = 0; i < p.undosAtEnd; ++i) {
        f.game.apply(game::Move::undo());
    }
    return cleared;
}

inline platform::Clock clockAt(platform::TimeOfDay t) {
    return [t] { return t; };
}

}  // namespace testing_support
