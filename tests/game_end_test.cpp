/*
 * The tests here cover how a game ends: when a table counts as blocked, and what is recorded,
 * asked and dealt after a blocked game, a new game or a practice game. The helpers deal a table,
 * shape it into an exact position and set its score; a press or menu call then starts the flow.
 * The fixture's window logs each box, deal and close as a text in order, together with the number
 * of games saved by then, so one comparison checks both the order of steps and the time of the
 * save. Answers to the boxes must be queued before the call that opens them.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/flow_fixture.h"
#include "tests/support/positions.h"

using cards::Suit;
using game::CardId;
using testing_support::card;
using testing_support::FlowFixture;
using testing_support::GameFixture;
using testing_support::kJoker1;
using testing_support::sameTable;
using testing_support::setBottom;
using testing_support::setFoundation;
using testing_support::settle;
using testing_support::tableProblems;

namespace {

// Bottom cards of columns 1..7, 0 for an empty column.
using Bottoms = std::array<CardId, 8>;

// Seven bottoms none of which plays on a 5.
constexpr Bottoms kNoneOnFive = {0,       card(1),  card(2),  card(8),
                                 card(9), card(10), card(11), card(13)};

// A dealt table with the given bottoms and foundation card, and `stock`
// cards left in the stock.
void position(GameFixture& f, const Bottoms& bottoms, CardId foundation, int stock = 19) {
    // The stock and the empty columns are cut down first and the named cards put in place
    // afterwards, so they land on a table whose shape no longer changes. Index 0 of the bottoms is
    // unused, since columns count from 1.
    f.game.startFirstDeal();
    testing_support::shrinkStock(f, stock);
    for (int c = 1; c <= 7; ++c) {
        if (bottoms[c] == 0) {
            testing_support::shrinkColumn(f, c, 0);
        }
    }
    for (int c = 1; c <= 7; ++c) {
        if (bottoms[c] != 0) {
            setBottom(f, c, bottoms[c]);
        }
    }
    setFoundation(f, foundation);
    // A fatal assertion needs a void function and returns only from this helper, not from the test
    // that called it.
    ASSERT_EQ(tableProblems(f), "");
}

// A blocked table: stock empty, nothing on a 5 of diamonds, score 42.
void blocked(GameFixture& f) {
    // Only a 4, a 6 or a joker would play on the 5, and the bottoms are 1, 2, 8, 9, 10, 11 and 13.
    position(f, kNoneOnFive, card(5, Suit::Diamonds), 0);
    settle(f, 42);
}

game::Outcome pressStock(FlowFixture& f) {
    // The point lies just inside the place where the foundation card is dealt, x 235 and y 196. It
    // does not depend on a stock card being there, so it works with an empty stock too.
    return f.press(240, 200);
}

void expectFreshGame(const GameFixture& f) {
    const game::Table& t = f.game.table();
    EXPECT_EQ(t.Score, 0);
    // back() needs at least one shown score, so call this only after a deal.
    EXPECT_EQ(f.host.scores.back(), 0);
    EXPECT_EQ(t.HistoryTop, 1);
    EXPECT_EQ(t.StockCount, 19);
    EXPECT_EQ(t.CardsLeft, 35);
    EXPECT_EQ(t.UndoCount, 0);
    EXPECT_FALSE(f.host.undoEnabled);
    EXPECT_EQ(tableProblems(f), "");
}

}  // namespace

TEST(CheckifStuckTest, OnlyNonEmptyColumnsCount) {
    // One bottom a single step from the foundation is enough to go on, whatever the other columns
    // hold: 6 or 4 on this 5, but not 9. King and ace are 12 apart and do not count as neighbours.
    const CardId five = card(5, Suit::Diamonds);
    struct Case {
        const char* what;
        Bottoms bottoms;
        CardId foundation;
        bool stuck;
    };
    const std::vector<Case> cases = {
        {"all seven unplayable", kNoneOnFive, five, true},
        {"six unplayable, one 6",
         {0, card(1), card(2), card(8), card(9), card(6), card(11), card(13)},
         five,
         false},
        {"a 4 in column 7 only", {0, 0, 0, 0, 0, 0, 0, card(4)}, five, false},
        {"two unplayable, the rest empty", {0, card(9), 0, card(13), 0, 0, 0, 0}, five, true},
        {"one unplayable, the rest empty", {0, 0, 0, 0, 0, card(1), 0, 0}, five, true},
        {"empty column beside a playable one", {0, 0, card(6), 0, 0, 0, 0, 0}, five, false},
        {"a joker at the bottom", {0, card(9), 0, kJoker1, 0, 0, 0, 0}, five, false},
        {"joker on the foundation", {0, 0, 0, 0, 0, 0, 0, card(13)}, kJoker1, false},
        {"king on ace does not wrap", {0, card(13), 0, 0, 0, 0, 0, 0}, card(1, Suit::Hearts), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture f;
        // The stock keeps its 19 cards here, so the answer speaks of the columns alone. That the
        // stock must also be empty before a game ends is left to the stock press.
        position(f, c.bottoms, c.foundation);
        const game::Table before = f.game.table();
        EXPECT_EQ(f.game.CheckifStuck(), c.stuck);
        // Asking must leave the table as it was.
        EXPECT_TRUE(sameTable(f.game.table(), before));
    }
}

using Events = std::vector<std::string>;

TEST(BlockedGameTest, EmptyStockWithAPlayableCardDoesNothing) {
    FlowFixture f;
    Bottoms bottoms = kNoneOnFive;
    // Column 6 now ends in a 4 instead of an 11, so one move is left and the game is not over,
    // although the stock is empty.
    bottoms[6] = card(4);
    position(f, bottoms, card(5, Suit::Diamonds), 0);
    settle(f, 42);
    const game::Table before = f.game.table();
    EXPECT_EQ(pressStock(f), game::Outcome::Nothing);
    EXPECT_TRUE(sameTable(f.game.table(), before));
    EXPECT_TRUE(f.window.events.empty());
    EXPECT_TRUE(f.host.scores.empty());
    EXPECT_EQ(f.records.GamesPlayed(), 0);
}

// The order after a blocked game: counted and saved before any box, the
// congratulations at the window, then "Deal Again?" at the same place, and
// only No ends the program.
TEST(BlockedGameTest, RecordsAndSavesTheScoreThenAsksDealAgain) {
    struct Case {
        flow::Answer answer;
        bool dealsAgain;
    };
    // Closing the box without an answer counts as Yes here, unlike in the question before a new
    // game, where it counts as No.
    for (const Case& c : {Case{flow::Answer::Yes, true}, Case{flow::Answer::Closed, true},
                          Case{flow::Answer::No, false}}) {
        SCOPED_TRACE(testing::Message() << "answer " << static_cast<int>(c.answer));
        FlowFixture f;
        blocked(f);
        const game::Table before = f.game.table();
        f.window.answers = {c.answer};
        EXPECT_EQ(pressStock(f), game::Outcome::Blocked);
        EXPECT_EQ(f.records.GamesPlayed(), 1);
        EXPECT_EQ(f.records.TotalScore(), 42);
        // The number in brackets is the count of games in the statistics file when the box opened.
        // A 1 in both shows that the save came before the first box.
        const Events boxes = {"congratulate at window [saved 1]", "Deal Again? [saved 1]"};
        if (c.dealsAgain) {
            Events expected = boxes;
            expected.push_back("dealt");
            EXPECT_EQ(f.window.events, expected);
            expectFreshGame(f);
        } else {
            Events expected = boxes;
            expected.push_back("close");
            EXPECT_EQ(f.window.events, expected);
            EXPECT_TRUE(sameTable(f.game.table(), before));
            // Should the window stay open (its save failed and the player
            // stayed), the next stock press ends the same game again; 42
            // is no new high score the second time.
            f.window.ended = false;
            f.window.events.clear();
            // No answer is queued this time, and the box then lets the next deal follow.
            pressStock(f);
            EXPECT_EQ(f.records.GamesPlayed(), 2);
            EXPECT_EQ(f.window.events, (Events{"Deal Again? [saved 2]", "dealt"}));
            expectFreshGame(f);
        }
    }
}

TEST(BlockedGameTest, ASaveThatFailsIsReportedAndTheGameGoesOn) {
    FlowFixture f;
    blocked(f);
    // The statistics file's folder becomes a file: no save can succeed.
    std::filesystem::remove_all(f.dir.path());
    testing_support::writeAll(f.dir.path(), "not a folder");
    // The file can no longer be read for the bracketed number, so a fixed 0 takes its place.
    f.window.storedGames = [] { return 0; };
    pressStock(f);
    ASSERT_EQ(f.window.events.size(), 4u);
    // rfind with position 0 matches only at the start, which makes this a test for the prefix. The
    // rest of the error text is left open.
    EXPECT_EQ(f.window.events[0].rfind("error ", 0), 0u) << f.window.events[0];
    EXPECT_EQ(f.window.events[1], "congratulate at window [saved 0]");
    EXPECT_EQ(f.window.events[2], "Deal Again? [saved 0]");
    EXPECT_EQ(f.window.events[3], "dealt");
    // The game still counts in memory, although nothing reached the disk.
    EXPECT_EQ(f.records.GamesPlayed(), 1);
    std::filesystem::remove(f.dir.path());
}

// A signal while a box is open ends the program with its save; nothing of
// the flow may follow it, whatever the box then answers.
TEST(BlockedGameTest, NothingFollowsABoxThatTheProgramsEndClosed) {
    for (const char* box : {"congratulate", "Deal Again?"}) {
        SCOPED_TRACE(box);
        FlowFixture f;
        blocked(f);
        const bool atCongratulation = std::string(box) == "congratulate";
        if (!atCongratulation) {
            // Another player's 1000 keeps 42 from being a new high score, so no congratulation
            // comes and "Deal Again?" is the first box. The usual player must be signed in again
            // before the game ends.
            f.records.SignIn("holder");
            f.records.RecordGame(1000);
            f.records.saveRecords();
            f.records.SignIn(FlowFixture::kPlayer);
        }
        f.window.duringBox = [&f] { f.window.ended = true; };
        // Yes would normally bring a new deal, so an unchanged table shows that the answer was
        // ignored.
        f.window.answers = {flow::Answer::Yes};
        const game::Table before = f.game.table();
        pressStock(f);
        ASSERT_EQ(f.window.events.size(), 1u);
        EXPECT_EQ(f.window.events[0].rfind(box, 0), 0u) << f.window.events[0];
        EXPECT_TRUE(sameTable(f.game.table(), before));
    }
}

TEST(BlockedGameTest, TurningTheLastStockCardDoesNotEndTheGame) {
    FlowFixture f;
    position(f, kNoneOnFive, card(9, Suit::Hearts), 1);
    // The last stock card is the 5 that nothing plays on.
    testing_support::swapCards(f, card(5, Suit::Diamonds), f.game.table().Stock[1]);
    settle(f, 42);
    pressStock(f);
    EXPECT_EQ(f.game.table().StockCount, 0);
    EXPECT_EQ(f.game.table().FoundationCard, card(5, Suit::Diamonds));
    // The table is already blocked here, yet no box has opened. The game ends only with the next
    // press on the empty stock.
    EXPECT_TRUE(f.game.CheckifStuck());
    EXPECT_TRUE(f.window.events.empty());
    pressStock(f);
    EXPECT_EQ(f.window.events,
              (Events{"congratulate at window [saved 1]", "Deal Again? [saved 1]", "dealt"}));
    expectFreshGame(f);
}

TEST(NewGameTest, AnythingButYesChangesNothing) {
    for (const flow::Answer answer : {flow::Answer::No, flow::Answer::Closed}) {
        SCOPED_TRACE(testing::Message() << "answer " << static_cast<int>(answer));
        FlowFixture f;
        f.game.startFirstDeal();
        // A joker plays on every foundation card, so the press on column 1 is a legal move
        // whatever was dealt.
        setBottom(f, 1, kJoker1);
        f.press(20, 100);
        // Without an undo to lose, the check below that it is still enabled would prove nothing.
        ASSERT_TRUE(f.host.undoEnabled);
        settle(f, 57);
        const game::Table before = f.game.table();
        f.window.answers = {answer};
        f.newGame();
        EXPECT_EQ(f.window.events, (Events{"Abort current game? [saved 0]"}));
        EXPECT_TRUE(sameTable(f.game.table(), before));
        EXPECT_TRUE(f.host.undoEnabled);
        EXPECT_TRUE(f.host.scores.empty());
        EXPECT_EQ(f.records.GamesPlayed(), 0);
    }
}

TEST(NewGameTest, YesRecordsTheWholeScoreAwayFromTheWindowAndStartsAtZero) {
    // A score of 0 is still recorded as a game played, but it brings no congratulation.
    for (std::int32_t score : {0, 57}) {
        SCOPED_TRACE(testing::Message() << "score " << score);
        FlowFixture f;
        f.game.startFirstDeal();
        if (score != 0) {
            // Some play, then a score carried over from cleared hands.
            setBottom(f, 1, kJoker1);
            f.press(20, 100);
            settle(f, score);
        }
        f.newGame();
        Events expected = {"Abort current game? [saved 0]"};
        if (score > 0) {
            expected.push_back("congratulate centred [saved 1]");
        }
        expected.push_back("dealt");
        EXPECT_EQ(f.window.events, expected);
        EXPECT_EQ(f.records.GamesPlayed(), 1);
        EXPECT_EQ(f.records.TotalScore(), score);
        // Read from the file itself, so the game has been saved and not just counted in memory.
        EXPECT_EQ(testing_support::readAll(f.path).find("games=1") != std::string::npos, true);
        expectFreshGame(f);
    }
}

// A deal known in advance must not compete with blind deals: nothing of its
// play is recorded, and the next game is recorded play again.
TEST(PracticeTest, AnEndedPracticeGameIsNotRecordedAndTheNextGameIs) {
    struct Case {
        bool blocked;  // else Game/New
        flow::Answer answer;
        bool practiceAfter;
    };
    for (const Case& c :
         {Case{true, flow::Answer::Yes, false}, Case{true, flow::Answer::No, true},
          Case{false, flow::Answer::Yes, false}, Case{false, flow::Answer::No, true}}) {
        SCOPED_TRACE(testing::Message() << c.blocked << static_cast<int>(c.answer));
        FlowFixture f;
        f.flow.firstDeal(77);
        ASSERT_TRUE(f.flow.practice());
        // Checked before the position is built, because blocked deals once more by the clock. That
        // deal goes straight to the game and past the flow, so the practice mark stays.
        EXPECT_EQ(f.game.lastSeed(), 77u);
        blocked(f);
        // The first deal has logged an event of its own, which does not belong to the end of the
        // game.
        f.window.events.clear();
        f.window.answers = {c.answer};
        if (c.blocked) {
            pressStock(f);
        } else {
            f.newGame();
        }
        EXPECT_EQ(f.records.GamesPlayed(), 0);
        EXPECT_EQ(f.records.HighScore(), 0);
        // Yes leads to a new deal in recorded play. After No the same practice game is still on
        // the table, so the mark must stay as well.
        EXPECT_EQ(f.flow.practice(), c.practiceAfter);
        const std::string box =
            c.blocked ? "Deal Again? [saved 0]" : "Abort current game? [saved 0]";
        // No congratulation is expected, although 42 would beat the high score of 0 in recorded
        // play.
        Events expected = {box};
        if (c.answer == flow::Answer::Yes) {
            expected.push_back("dealt");
        } else if (c.blocked) {
            expected.push_back("close");
        }
        EXPECT_EQ(f.window.events, expected);
        if (f.window.closes == 0) {
            EXPECT_FALSE(testing_support::readAll(f.path).find("games=") != std::string::npos);
        } else {
            // The close saved the records, and the practice game is not in them.
            EXPECT_EQ(platform::IniFile(f.path).ReadInteger(FlowFixture::kPlayer, "games", -1), 0);
        }
    }
}

TEST(PracticeTest, ChoosingADealFromRecordedPlayRecordsTheGameGivenUp) {
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart);
        FlowFixture f;
        // Without a number the clock picks the deal, and play is recorded.
        f.flow.firstDeal(std::nullopt);
        setBottom(f, 1, kJoker1);
        f.press(20, 100);
        settle(f, 33);
        const std::uint32_t dealt = f.game.lastSeed();
        f.window.events.clear();
        // The answers are used up in order: the first call is refused and must change nothing, the
        // second goes through and records the 33 points.
        f.window.answers = {flow::Answer::No, flow::Answer::Yes};
        restart ? f.flow.restartDeal() : f.flow.selectDeal(4321);
        EXPECT_FALSE(f.flow.practice());
        EXPECT_EQ(f.records.GamesPlayed(), 0);
        restart ? f.flow.restartDeal() : f.flow.selectDeal(4321);
        EXPECT_TRUE(f.flow.practice());
        EXPECT_EQ(f.records.GamesPlayed(), 1);
        EXPECT_EQ(f.records.TotalScore(), 33);
        // A restart keeps the seed of the hand that was given up; a chosen deal takes its own
        // number.
        EXPECT_EQ(f.game.lastSeed(), restart ? dealt : 4321u);
        EXPECT_EQ(f.game.table().HistoryTop, 1);
        EXPECT_EQ(f.game.table().CardsLeft, 35);
        // From practice, another choice asks nothing.
        const std::size_t asked = f.window.events.size();
        f.flow.selectDeal(5);
        EXPECT_EQ(f.window.events.size(), asked + 1);  // "dealt" only
        EXPECT_EQ(f.game.lastSeed(), 5u);
        // Out of range: nothing.
        f.flow.selectDeal(game::kDealCount);
        EXPECT_EQ(f.game.lastSeed(), 5u);
    }
}
