// What keeping a game costs on the way out (the text, the save) and on the
// way in (reading, checking, laying it out): a signal's close has about a
// second for everything.

#include <benchmark/benchmark.h>

#include <string>

#include "game/kept_game_store.h"
#include "tests/support/game_fixture.h"
#include "tests/support/played_game.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::GameFixture;

// A long hand: many moves, undo and redo pending.
game::KeptGame longGame() {
    GameFixture f(testing_support::clockAt({13, 1, 59, 999}));
    testing_support::play(f, {"", {13, 1, 59, 999}, 0, 60, 3, 2});
    return game::keptGameOf(f.game, "ALICE", false, 0).value();
}

void BM_WriteKeptGame(benchmark::State& state) {
    const game::KeptGame kept = longGame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::writeKeptGame(kept));
    }
}
BENCHMARK(BM_WriteKeptGame);

void BM_ReadKeptGame(benchmark::State& state) {
    const std::string text = game::writeKeptGame(longGame());
    std::string reason;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::readKeptGame(text, reason));
    }
}
BENCHMARK(BM_ReadKeptGame);

void BM_ResumeKeptGame(benchmark::State& state) {
    const game::KeptGame kept = longGame();
    GameFixture f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.game.resume(kept));
    }
}
BENCHMARK(BM_ResumeKeptGame);

// A save and a take through the file system, fsync and all.
void BM_SaveAndTake(benchmark::State& state) {
    const game::KeptGame kept = longGame();
    testing_support::TempDir home;
    game::KeptGameStore store(home / "brindlow");
    std::string reason;
    for (auto _ : state) {
        if (!store.save(kept, reason)) {
            state.SkipWithError(reason.c_str());
            break;
        }
        benchmark::DoNotOptimize(store.take("ALICE"));
    }
}
BENCHMARK(BM_SaveAndTake)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
