#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tests/support/game_fixture.h"
#include "tests/support/positions.h"

using testing_support::GameFixture;
using testing_support::sameTable;
using testing_support::tableProblems;

namespace {

// A clock that moves on at every reading, so every deal is a new one.
platform::Clock steppingClock(std::uint32_t startMs, std::uint32_t stepMs) {
    return [ms = startMs, stepMs]() mutable {
        constexpr std::uint32_t kDay = 86'400'000;
        ms = (ms + stepMs) % kDay;
        return platform::TimeOfDay{static_cast<int>(ms / 3'600'000),
                                   static_cast<int>(ms / 60'000 % 60),
                                   static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000)};
    };
}

struct Tally {
    long events = 0;
    long deals = 0;
    long handsCleared = 0;
    long blockedGames = 0;
    long blockedClosed = 0;  // "Deal Again?" answered No
    long newGames = 0;
};

bool freshDeal(const game::Table& t) {
    return t.HistoryTop == 1 && t.StockCount == 19 && t.CardsLeft == 35 && t.UndoCount == 0;
}

// Plays presses anywhere on the table, undos and now and then Game/New,
// checking the table after every event. Returns the first fault, or "".
std::string play(std::uint32_t seed, int games, Tally& tally) {
    std::mt19937 rng(seed);
    GameFixture f(steppingClock(seed * 7919u, 1 + seed % 997));
    f.game.startFirstDeal();
    ++tally.deals;
    const game::Table& t = f.game.table();
    const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(rng); };

    int gamesDone = 0;
    for (long event = 0; gamesDone < games; ++event) {
        const game::Table before = t;
        const std::size_t recordedBefore = f.host.recorded.size();
        const int closesBefore = f.host.closes;
        const int answer = uniform(0, 19);
        f.host.answers = {answer < 14   ? game::kResultYes
                          : answer < 17 ? game::kResultCancel
                                        : game::kResultNo};
        f.host.events.clear();

        enum { Column, Stock, Anywhere, Undo, New } kind;
        const int pick = uniform(0, 999);
        if (pick < 600) {
            kind = Column;
            f.game.FormMouseDown(uniform(-5, 545), uniform(-5, 190));
        } else if (pick < 850) {
            kind = Stock;
            f.game.FormMouseDown(uniform(-5, 545), uniform(191, 310));
        } else if (pick < 900) {
            kind = Anywhere;
            f.game.FormMouseDown(uniform(-5, 545), uniform(-5, 310));
        } else if (pick < 998) {
            kind = Undo;
            f.game.Undo1Click();
        } else {
            kind = New;
            f.game.New1Click();
        }
        ++tally.events;

        std::string problem = tableProblems(f);
        const bool recorded = f.host.recorded.size() > recordedBefore;
        if (problem.empty() && recorded) {
            const auto [atWindow, score] = f.host.recorded.back();
            if (score != before.Score) {
                problem = "recorded score " + std::to_string(score) + " for a game at " +
                          std::to_string(before.Score);
            } else if (atWindow != (kind != New)) {
                problem = "recorded with the wrong box placement";
            } else if (f.host.closes > closesBefore) {
                ++tally.blockedGames;
                ++tally.blockedClosed;
                ++gamesDone;
                if (!sameTable(t, before)) {
                    problem = "the table changed although the window closed";
                }
            } else if (!freshDeal(t) || t.Score != 0) {
                problem = "no fresh game at 0 after the end of a game";
            } else {
                ++(kind == New ? tally.newGames : tally.blockedGames);
                ++tally.deals;
                ++gamesDone;
            }
        } else if (problem.empty() && before.CardsLeft == 1 && t.CardsLeft == 35) {
            // The last column card: its points, the bonus, and a fresh hand.
            game::CardId last = 0;
            for (int c = 1; c <= 7; ++c) {
                if (before.Columns[c].Count == 1) {
                    last = before.Columns[c].Cards[1];
                }
            }
            const std::int32_t expected =
                before.Score + f.store.GetUser2(last) + game::kHandBonus + before.StockCount;
            if (last == 0 || !freshDeal(t) || t.Score != expected) {
                problem = "hand cleared at " + std::to_string(before.Score) + " dealt score " +
                          std::to_string(t.Score) + ", expected " + std::to_string(expected);
            }
            ++tally.handsCleared;
            ++tally.deals;
        } else if (problem.empty() && kind == Undo && before.UndoCount == 0 &&
                   !sameTable(t, before)) {
            problem = "Undo with nothing to undo changed the table";
        } else if (problem.empty() && kind == New && !recorded && !sameTable(t, before)) {
            problem = "Game/New not answered Yes changed the table";
        } else if (problem.empty() && !recorded && !f.host.events.empty() && kind != New) {
            problem = "a box without a finished game";
        }
        if (!problem.empty()) {
            return "seed " + std::to_string(seed) + " event " + std::to_string(event) + ": " +
                   problem;
        }
        // Keep the recordings from growing over thousands of games.
        f.host.scores.clear();
        f.canvas.invalidated.clear();
    }
    return {};
}

}  // namespace

TEST(RandomPlayerTest, TableStaysConsistentOverThousandsOfGames) {
    Tally tally;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        ASSERT_EQ(play(seed, 300, tally), "");
    }
    // Every way a table ends must have happened for the run to mean much.
    EXPECT_GT(tally.handsCleared, 0);
    EXPECT_GT(tally.blockedGames, 0);
    EXPECT_GT(tally.blockedClosed, 0);
    EXPECT_GT(tally.newGames, 0);
    RecordProperty("events", std::to_string(tally.events));
    RecordProperty("deals", std::to_string(tally.deals));
    RecordProperty("handsCleared", std::to_string(tally.handsCleared));
    RecordProperty("blockedGames", std::to_string(tally.blockedGames));
    RecordProperty("blockedClosed", std::to_string(tally.blockedClosed));
    RecordProperty("newGames", std::to_string(tally.newGames));
}
