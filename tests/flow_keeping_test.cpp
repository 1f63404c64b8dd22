// A game the desktop ends comes back at the player's next start, and each
// recorded game lands once in the history, through the real flow, the real
// kept-game store and the real history file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "flow/game_flow.h"
#include "game/kept_game.h"
#include "game/kept_game_store.h"
#include "game/solver.h"
#include "history/game_history.h"
#include "platform/ini_file.h"
#include "tests/support/flow_fixture.h"
#include "tests/support/played_game.h"
#include "tests/support/positions.h"

using testing_support::GameFixture;
using testing_support::ScriptedFlowHost;
using testing_support::ScriptedRecordsHost;
using testing_support::TempDir;

namespace {

constexpr std::int64_t kWhen = 1'798'000'000;
constexpr const char* kPlayer = "TESTER";

// The flow with its kept games and history in root/data, its statistics in
// root: two of them over one root are two starts of the program.
struct KeepingFixture : GameFixture {
    explicit KeepingFixture(const std::string& root, platform::TimeOfDay dealTime = {0, 0, 0, 0},
                            const std::string& historyPath = {})
        : GameFixture(testing_support::clockAt(dealTime)),
          statsPath(root + "/brindlow.ini"),
          store(root + "/data"),
          history(historyPath.empty() ? root + "/data/history.sqlite" : historyPath),
          records(recordsHost, statsPath),
          flow(game, records, window,
               flow::FlowKeeping{
                   .keptGames = &store,
                   .history = &history,
                   .epochNow = [] { return kWhen; },
                   .note = [this](const std::string& line) { notes.push_back(line); },
               }) {
        window.storedGames = [this] {
            return platform::IniFile(statsPath).ReadInteger(kPlayer, "games", 0);
        };
    }

    // The start-up with kPlayer typed at the prompt.
    void start(std::optional<std::uint32_t> deal = std::nullopt) {
        window.names = {kPlayer};
        flow.start(deal);
    }
    bool kept() const { return std::filesystem::exists(store.pathFor(kPlayer)); }
    int gamesInHistory() { return history.read(kPlayer, 100).games; }
    // Clears the hand on the table along the solver's line, through the flow.
    bool clearHand() {
        const game::Solution s = game::solve(game.table());
        if (s.verdict != game::Solution::Verdict::Clearable) {
            return false;
        }
        for (const game::Move m : s.line) {
            flow.play(m);
        }
        return true;
    }
    void playRandomly(int moves, std::uint32_t seed) {
        std::mt19937 random(seed);
        for (int i = 0; i < moves; ++i) {
            const std::vector<game::Move> now = testing_support::movesNow(game);
            if (now.empty()) {
                return;
            }
            flow.play(now[random() % now.size()]);
        }
    }
    // A blocked table (empty stock, nothing plays), ended by a press on
    // the stock: the game is recorded, unless it is practice.
    void endBlocked(std::int32_t score) {
        testing_support::shrinkStock(*this, 0);
        for (int c = 1; c <= game::kColumnCount; ++c) {
            testing_support::shrinkColumn(*this, c, c == 1 ? 1 : 0);
        }
        testing_support::setBottom(*this, 1, testing_support::card(9));
        testing_support::setFoundation(*this, testing_support::card(5, cards::Suit::Diamonds));
        testing_support::settle(*this, score);
        ASSERT_EQ(flow.play(game::Move::stock()).outcome, game::Outcome::Blocked);
    }

    std::string statsPath;
    game::KeptGameStore store;
    history::GameHistory history;
    ScriptedRecordsHost recordsHost;
    records::Records records;
    ScriptedFlowHost window;
    std::vector<std::string> notes;
    flow::GameFlow flow;
};

// A deal time whose first hand the solver clears.
constexpr platform::TimeOfDay kClearableTime{0, 0, 0, 0};

TEST(HandsClearedTest, CountsClearsAndResetsOnEachFreshGame) {
    TempDir dir;
    KeepingFixture f(dir.path(), kClearableTime);
    f.start();
    ASSERT_TRUE(f.clearHand()) << "the fixed deal must be clearable";
    EXPECT_EQ(f.flow.handsCleared(), 1);
    f.flow.restartDeal();  // Yes to "Abort current game?": now practice, count kept
    EXPECT_TRUE(f.flow.practice());
    EXPECT_EQ(f.flow.handsCleared(), 1);
    ASSERT_TRUE(f.clearHand());
    EXPECT_EQ(f.flow.handsCleared(), 2);
    f.flow.selectDeal(12);
    EXPECT_EQ(f.flow.handsCleared(), 0);
    f.flow.newGame();  // the clock's deal again, recorded play
    ASSERT_TRUE(f.clearHand());
    EXPECT_EQ(f.flow.handsCleared(), 1);
    f.flow.newGame();
    EXPECT_EQ(f.flow.handsCleared(), 0);
}

// What a killed program had on its table, laid out again at the next plain
// start of the same player, with its line; then the copy is gone.
TEST(KeptGameFlowTest, ASignalledGameComesBackWholeAtTheNextStart) {
    struct Case {
        const char* what;
        bool practice;
        bool logout;  // the save at logout, else a signal's end
    };
    for (const Case& c :
         {Case{"recorded, signal", false, false}, Case{"recorded, logout", false, true},
          Case{"practice, signal", true, false}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The game written whole: deal, moves, Undo and Redo, table, score.
        std::string before;
        int cleared = 0;
        {
            KeepingFixture first(dir.path(), kClearableTime);
            first.start(c.practice ? std::optional<std::uint32_t>(0) : std::nullopt);
            ASSERT_TRUE(first.clearHand());
            first.playRandomly(12, 7);
            cleared = first.flow.handsCleared();
            before =
                game::writeKeptGame(*game::keptGameOf(first.game, kPlayer, c.practice, cleared));
            const auto failed = [](const std::exception& e) { ADD_FAILURE() << e.what(); };
            if (c.logout) {
                first.flow.saveNow(failed);
            } else {
                first.flow.closeWithoutAsking(failed);
            }
            ASSERT_TRUE(first.kept());
        }
        KeepingFixture next(dir.path(), {5, 6, 7, 8});
        next.start();
        EXPECT_EQ(game::writeKeptGame(*game::keptGameOf(next.game, kPlayer, c.practice, cleared)),
                  before);
        EXPECT_EQ(next.flow.practice(), c.practice);
        EXPECT_EQ(next.flow.handsCleared(), cleared);
        EXPECT_EQ(next.window.lines, (std::vector<std::string>{flow::kGameBackLine}));
        EXPECT_EQ(next.window.starts, 1);
        EXPECT_FALSE(next.kept()) << "it comes back once";
        EXPECT_EQ(next.notes, std::vector<std::string>{});
    }
}

TEST(KeptGameFlowTest, AChosenDealOrABadCopyDealsAnewWithoutALine) {
    struct Case {
        const char* what;
        std::optional<std::uint32_t> deal;
        const char* copy;  // written over the kept file; nullptr leaves the real one
        bool keptAfter;
        bool noted;
    };
    for (const Case& c :
         {Case{"chosen deal", 77u, nullptr, true, false},
          Case{"damaged copy", std::nullopt, "brindlow kept game 1\nnonsense\n", false, true},
          Case{"empty copy", std::nullopt, "", false, true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        {
            KeepingFixture first(dir.path());
            first.start();
            first.playRandomly(5, 3);
            first.flow.closeWithoutAsking([](const std::exception&) {});
        }
        if (c.copy != nullptr) {
            KeepingFixture probe(dir.path());
            testing_support::writeAll(probe.store.pathFor(kPlayer), c.copy);
        }
        KeepingFixture next(dir.path(), {1, 2, 3, 4});
        next.start(c.deal);
        EXPECT_EQ(next.game.lastSeed(), c.deal.value_or(3'723'004u));
        EXPECT_EQ(next.game.table().HistoryTop, 1) << "a fresh deal";
        EXPECT_EQ(next.window.lines, std::vector<std::string>{});
        EXPECT_TRUE(next.flow.close()) << "a chosen close removes no copy it did not write";
        EXPECT_EQ(next.kept(), c.keptAfter);
        EXPECT_EQ(!next.notes.empty(), c.noted);
    }
}

// A game kept with nothing left to play comes back saying so, and its last
// press ends it as it would have: recorded, into the history.
TEST(KeptGameFlowTest, AGameKeptWhileOverComesBackOver) {
    TempDir dir;
    std::int32_t score = 0;
    {
        KeepingFixture first(dir.path());
        first.start();
        for (int i = 0; i < 500 && first.flow.notice().kind != flow::Notice::GameOver; ++i) {
            int column = 0;
            for (int c = 1; c <= game::kColumnCount && column == 0; ++c) {
                column = first.game.bottomPlays(c) ? c : 0;
            }
            first.flow.play(column != 0 ? game::Move::ofColumn(column) : game::Move::stock());
        }
        ASSERT_EQ(first.flow.notice().kind, flow::Notice::GameOver);
        score = first.game.table().Score;
        first.flow.closeWithoutAsking([](const std::exception&) {});
        ASSERT_TRUE(first.kept());
    }
    KeepingFixture next(dir.path());
    next.start();
    EXPECT_EQ(next.flow.notice(), (flow::StandingNotice{flow::Notice::GameOver, score, 0}));
    EXPECT_EQ(next.window.lines, (std::vector<std::string>{flow::kGameBackLine}));
    EXPECT_EQ(next.flow.play(game::Move::stock()).outcome, game::Outcome::Blocked);
    const history::PlayerHistory h = next.history.read(kPlayer, 10);
    ASSERT_EQ(h.games, 1);
    EXPECT_EQ(h.lastGames[0].score, score);
}

// Only an end the player did not choose keeps the game; a chosen close, a
// recorded game's end and its open boxes leave no copy behind.
TEST(KeptGameFlowTest, AChosenCloseOrAGamesEndLeavesNoCopy) {
    TempDir dir;
    {
        KeepingFixture f(dir.path());
        f.start();
        f.playRandomly(4, 1);
        f.flow.saveNow([](const std::exception&) {});
        ASSERT_TRUE(f.kept());
        EXPECT_TRUE(f.flow.close());
        EXPECT_FALSE(f.kept()) << "the player chose to end: the logout's copy goes";
    }
    {
        // After a logout the player stayed and handed the table to another:
        // the first player's copy must not bring that game back to them.
        KeepingFixture f(dir.path());
        f.start();
        f.playRandomly(4, 3);
        f.flow.saveNow([](const std::exception&) {});
        ASSERT_TRUE(f.kept());
        f.window.names = {"zoe"};
        ASSERT_EQ(f.flow.changeUser(), flow::SignInOutcome::SignedIn);
        EXPECT_FALSE(f.kept());
    }
    {
        KeepingFixture f(dir.path());
        f.start();
        f.playRandomly(4, 2);
        f.flow.saveNow([](const std::exception&) {});
        ASSERT_TRUE(f.kept());
        // A signal while "Deal Again?" is open: that game is already counted.
        f.window.duringBox = [&f] { f.flow.closeWithoutAsking([](const std::exception&) {}); };
        f.endBlocked(42);
        EXPECT_FALSE(f.kept());
        EXPECT_EQ(f.gamesInHistory(), 1);
    }
}

TEST(GameHistoryFlowTest, EachRecordedGameLandsOnceAndPracticeNever) {
    TempDir dir;
    KeepingFixture f(dir.path(), {0, 0, 2, 500});
    f.start(9);
    f.endBlocked(17);  // practice: not recorded; "Deal Again?" Yes returns to recorded play
    f.endBlocked(42);
    f.playRandomly(3, 5);
    const std::int32_t abandoned = f.game.table().Score;
    f.flow.newGame();  // "Abort current game?" Yes: recorded

    const history::PlayerHistory h = f.history.read(kPlayer, 10);
    ASSERT_TRUE(h.result.ok()) << h.result.reason;
    ASSERT_EQ(h.games, 2);
    EXPECT_EQ(h.lastGames[0], (history::GameRecord{kPlayer, kWhen, 2500u, 42, 0, std::nullopt}));
    EXPECT_EQ(h.lastGames[1].score, abandoned);
    EXPECT_EQ(f.window.lines, std::vector<std::string>{});
}

// The best line from the last deal reaches that game's row whether its
// review answered before the game was recorded or after.
TEST(GameHistoryFlowTest, TheLastDealsBestLineReachesItsRow) {
    const history::BestLine line{history::BestLine::Kind::Blocked, 31};
    for (const bool beforeRecord : {true, false}) {
        SCOPED_TRACE(beforeRecord);
        TempDir dir;
        KeepingFixture f(dir.path());
        f.start();
        if (beforeRecord) {
            f.flow.bestLineFound(line);
        } else {
            f.window.duringBox = [&f, line] { f.flow.bestLineFound(line); };
        }
        f.endBlocked(20);
        f.flow.bestLineFound(
            {history::BestLine::Kind::Cleared, 3});  // the new deal's: not this row
        const history::PlayerHistory h = f.history.read(kPlayer, 10);
        ASSERT_EQ(h.games, 1);
        EXPECT_EQ(h.lastGames[0].bestLine, line);
    }
}

TEST(GameHistoryFlowTest, AHistoryThatCannotBeWrittenIsToldAndPlayGoesOn) {
    TempDir dir;
    testing_support::writeAll(dir.file("blocker"), "not a folder");
    KeepingFixture f(dir.path(), {0, 0, 0, 0}, dir.file("blocker/history.sqlite"));
    f.start();
    f.endBlocked(42);
    ASSERT_EQ(f.window.lines.size(), 1u);
    EXPECT_TRUE(f.window.lines[0].starts_with("This game is not in the history: "))
        << f.window.lines[0];
    EXPECT_GT(f.window.lines[0].size(), std::string("This game is not in the history: ").size());
    EXPECT_NE(std::find(f.window.events.begin(), f.window.events.end(), "Deal Again? [saved 1]"),
              f.window.events.end())
        << "the game was counted in the statistics and the next one offered";
    EXPECT_EQ(f.game.table().Score, 0) << "dealt again";
    EXPECT_EQ(f.records.UserName(), kPlayer);
}

}  // namespace
