/*
 * Plays long random games through the whole flow and checks the table after each event, then puts
 * the table check itself to the test. play() copies the table, the seed and the record totals,
 * makes one random event, runs tableProblems() for the rules a table at rest must keep, and hands
 * the copies to checkEvent(). That function works out from the differences what happened and
 * whether it was allowed. It also fills the Tally and counts the finished games, which is what
 * ends the loop in play().
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tests/support/flow_fixture.h"
#include "tests/support/positions.h"

using testing_support::FlowFixture;
using testing_support::GameFixture;
using testing_support::sameTable;
using testing_support::tableProblems;

namespace {

// A clock that moves on at every reading, so every deal is a new one.
platform::Clock steppingClock(std::uint32_t startMs, std::uint32_t stepMs) {
    // Each clock carries its own time in the mutable lambda. It steps before it reads: seed 1
    // starts at 7919 ms with a step of 2, so its first reading is 7921 ms, or 0:00:07.921. The
    // modulo brings a time past midnight back to the start of the day.
    return [ms = startMs, stepMs]() mutable {
        constexpr std::uint32_t kDay = 86'400'000;
        ms = (ms + stepMs) % kDay;
        return platform::TimeOfDay{static_cast<int>(ms / 3'600'000),
                                   static_cast<int>(ms / 60'000 % 60),
                                   static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000)};
    };
}

// Running counts over all seeds, passed by reference through play() into checkEvent(). A blocked
// game whose window closed is counted in both blockedGames and blockedClosed, so the two must not
// be added up.
struct Tally {
    long events = 0;
    long deals = 0;
    long handsCleared = 0;
    long blockedGames = 0;
    long blockedClosed = 0;  // "Deal Again?" answered No
    long newGames = 0;
    long helps = 0;
    long redos = 0;
};

// Of 1000 events: presses on a column that plays, when one does; presses
// anywhere above the stock zone; in the stock zone; anywhere; undos; redos.
// The rest are Game/New.
constexpr int kAimed = 300;
// These are ascending limits for one draw from 0 to 999, tested in this order, so a share is the
// gap to the limit before it: 300 aimed, 300 on columns, 250 in the stock zone, 50 anywhere, 60
// undos, 38 redos, and 2 left for Game/New.
constexpr int kColumns = 600;
constexpr int kStock = 850;
constexpr int kAnywhere = 900;
constexpr int kUndo = 960;
constexpr int kRedo = 998;
// With this many column cards left and nothing to play, a quarter of the
// time a joker is put on the foundation.
constexpr int kHelpBelow = 12;

// The 35 column cards, 19 stock cards and the foundation card make 55. The foundation card is
// history entry 1, so HistoryTop starts at 1. The score is left out because a hand dealt after a
// cleared one carries its points on.
bool freshDeal(const game::Table& t) {
    return t.HistoryTop == 1 && t.StockCount == 19 && t.CardsLeft == 35 && t.UndoCount == 0 &&
           t.RedoCount == 0;
}

// checkEvent() tells only New, Undo and Redo apart. The three kinds of press are judged alike, by
// what changed on the table, since a press may also hit nothing.
enum class Kind { Column, Stock, Anywhere, Undo, Redo, New };

// What one event did, against the table before it. Every deal draws a new
// seed from the stepping clock, so a deal shows as a change of lastSeed.
std::string checkEvent(const FlowFixture& f, Kind kind, const game::Table& before,
                       std::uint32_t seedBefore, std::int32_t gamesBefore, std::int32_t totalBefore,
                       int closesBefore, Tally& tally, int& gamesDone) {
    const game::Table& t = f.game.table();
    const auto value = [&](game::CardId c) { return f.store.GetCardValue(c); };
    const auto points = [&](game::CardId c) { return f.store.GetUser2(c); };
    const bool dealt = f.game.lastSeed() != seedBefore;
    const auto text = [](auto n) { return std::to_string(n); };

    const std::vector<std::string>& events = f.window.events;
    // Finished games come first, because the deal that follows one would confuse the checks below.
    // The total must grow by the score held before the event, so the event that ends a game adds
    // no points of its own.
    if (f.records.GamesPlayed() > gamesBefore) {
        const std::int32_t score = f.records.TotalScore() - totalBefore;
        ++gamesDone;
        if (f.records.GamesPlayed() != gamesBefore + 1 || score != before.Score) {
            return "recorded score " + text(score) + " for a game at " + text(before.Score);
        }
        // Game/New has the congratulation centred; a game ended by another event has it at the
        // window.
        const std::string placement = kind == Kind::New ? "centred" : "at window";
        for (const std::string& e : events) {
            if (e.starts_with("congratulate") && e.find(placement) == std::string::npos) {
                return "congratulated with the wrong box placement";
            }
        }
        // The player refused another deal, so the finished table has to stay as it was, with no
        // new seed.
        if (f.window.closes > closesBefore) {
            ++tally.blockedGames;
            ++tally.blockedClosed;
            return sameTable(t, before) && !dealt ? "" : "the table changed as the window closed";
        }
        ++(kind == Kind::New ? tally.newGames : tally.blockedGames);
        ++tally.deals;
        return dealt && freshDeal(t) && t.Score == 0 ? "" : "no fresh game at 0 after a game";
    }
    if (f.window.closes != closesBefore) {
        return "closed without a finished game";
    }
    // Game/New may leave window events without finishing a game. The play and stock checks below
    // refuse it, so it must then leave the table alone.
    if (kind != Kind::New && !events.empty()) {
        return "a box without a finished game";
    }
    if (before.CardsLeft == 1 && t.CardsLeft == 35) {
        // The last column card: its points, the bonus, and a fresh hand.
        game::CardId last = 0;
        // With one column card left, a single column has a Count of 1, and its card lies in slot
        // 1. It is looked up in the copy because the new hand has already replaced the columns.
        for (int c = 1; c <= 7; ++c) {
            if (before.Columns[c].Count == 1) {
                last = before.Columns[c].Cards[1];
            }
        }
        ++tally.handsCleared;
        ++tally.deals;
        // Each card still in the stock adds one point on top of the bonus.
        const std::int32_t expected =
            before.Score + points(last) + game::kHandBonus + before.StockCount;
        if (!dealt || !freshDeal(t) || t.Score != expected) {
            return "hand cleared at " + text(before.Score) + " dealt score " + text(t.Score) +
                   ", expected " + text(expected);
        }
        return "";
    }
    // The two reasons for a deal, a finished game and a cleared hand, have both returned by now.
    if (dealt) {
        return "a deal nobody asked for";
    }
    if (kind == Kind::Undo && before.UndoCount > 0) {
        // The top history entry is the move to take back. Its card returns to the bottom of its
        // column, the entry below it gives the foundation card, and the score loses the card's
        // points and the penalty, with no floor at 0. A card of 2 points and a penalty of 1 take
        // 26 to 23.
        const game::MoveRecord m = before.History[before.HistoryTop];
        const game::TColumn& col = t.Columns[m.Column];
        if (t.HistoryTop != before.HistoryTop - 1 ||
            col.Count != before.Columns[m.Column].Count + 1 || col.Cards[col.Count] != m.Card ||
            t.FoundationCard != before.History[t.HistoryTop].Card ||
            t.Score != before.Score - points(m.Card) - game::kUndoPenalty ||
            t.RedoCount != before.RedoCount + 1) {
            return "undo of card " + text(m.Card) + " from column " + text(m.Column);
        }
        return "";
    }
    if (kind == Kind::Redo && before.RedoCount > 0) {
        // An undone move stays in the history just above the top, so the copy tells which card
        // must be played again. The points come back, the undo penalty does not.
        const game::MoveRecord m = before.History[before.HistoryTop + 1];
        ++tally.redos;
        if (t.HistoryTop != before.HistoryTop + 1 || t.FoundationCard != m.Card ||
            t.Columns[m.Column].Count != before.Columns[m.Column].Count - 1 ||
            t.Score != before.Score + points(m.Card) || t.UndoCount != before.UndoCount + 1 ||
            t.RedoCount != before.RedoCount - 1) {
            return "redo of card " + text(m.Card) + " from column " + text(m.Column);
        }
        return "";
    }
    // A column play shows as one column card fewer, and the played card is read from the
    // foundation, where it ends up. A new play also drops whatever could be redone.
    if (t.CardsLeft == before.CardsLeft - 1) {
        const game::CardId played = t.FoundationCard;
        if (kind == Kind::Undo || kind == Kind::Redo || kind == Kind::New ||
            t.HistoryTop != before.HistoryTop + 1 ||
            !game::canPlay(value(played), value(before.FoundationCard)) ||
            t.Score != before.Score + points(played) || t.UndoCount != before.UndoCount + 1 ||
            t.RedoCount != 0) {
            return "column play of card " + text(played);
        }
        return "";
    }
    // The stock is used from its highest slot down: with 19 cards, Stock[19] comes next. Undo does
    // not reach back past a turn, so both counts fall to 0.
    if (t.StockCount == before.StockCount - 1) {
        if (kind == Kind::Undo || kind == Kind::Redo || kind == Kind::New ||
            t.Score != before.Score || t.FoundationCard != before.Stock[before.StockCount] ||
            t.UndoCount != 0 || t.RedoCount != 0) {
            return "stock turn of card " + text(t.FoundationCard);
        }
        return "";
    }
    // What gets here must have done nothing: a press that hit no playable card, an undo or redo
    // with a count of 0, or a Game/New that finished no game.
    return sameTable(t, before) ? "" : "the table changed without a move";
}

// Plays presses anywhere on the table, undos, redos and now and then Game/New,
// checking the table after every event. Returns the first fault, or "".
std::string play(std::uint32_t seed, int games, Tally& tally) {
    // On one standard library a seed repeats the same run, so a reported seed and event number can
    // be played again. Another library may draw other numbers from uniform_int_distribution.
    std::mt19937 rng(seed);
    FlowFixture f(steppingClock(seed * 7919u, 1 + seed % 997));
    f.game.startFirstDeal();
    ++tally.deals;
    const game::Table& t = f.game.table();
    const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(rng); };

    int gamesDone = 0;
    for (long event = 0; gamesDone < games; ++event) {
        // The draw comes last in the condition, so it uses up a random number only on a stuck
        // table. Moving it forward would shift the later events of a seed.
        if (t.CardsLeft <= kHelpBelow && f.game.CheckifStuck() && uniform(0, 3) == 0) {
            // Few hands clear by chance: now and then a joker on the
            // foundation lets the last cards go.
            testing_support::setFoundation(f, testing_support::kJoker1 + uniform(0, 2));
            ++tally.helps;
        }
        // Copied after the joker help, which changes the foundation. Copied earlier, the help
        // would be taken for something the event did.
        const game::Table before = t;
        const std::uint32_t seedBefore = f.game.lastSeed();
        const std::int32_t gamesBefore = f.records.GamesPlayed();
        const std::int32_t totalBefore = f.records.TotalScore();
        const int closesBefore = f.window.closes;
        // Of 20 values, 14 answer Yes, 3 close the box and 3 answer No.
        const int answer = uniform(0, 19);
        f.window.answers = {answer < 14   ? flow::Answer::Yes
                            : answer < 17 ? flow::Answer::Closed
                                          : flow::Answer::No};
        // The events are cleared and so describe one step, while closes keeps counting and is
        // compared with closesBefore.
        f.window.events.clear();
        // A window whose close the player stayed out of plays on.
        f.window.ended = false;

        Kind kind;
        const int pick = uniform(0, 999);
        if (pick < kAimed) {
            // A player who looks before pressing: somewhere on a column whose
            // bottom card plays, when there is one.
            kind = Kind::Column;
            int playable[8];
            int n = 0;
            for (int c = 1; c <= 7; ++c) {
                if (f.game.bottomPlays(c)) {
                    playable[n++] = c;
                }
            }
            // When no column plays, a press on any of the seven checks that nothing happens.
            const int c = n > 0 ? playable[uniform(0, n - 1)] : uniform(1, 7);
            f.press(game::columnX(c) + uniform(0, 70), uniform(-5, 190));
        } else if (pick < kColumns) {
            kind = Kind::Column;
            // The range reaches past the columns on both sides, so some of these presses lie in no
            // band.
            f.press(uniform(-5, 545), uniform(-5, 190));
        } else if (pick < kStock) {
            kind = Kind::Stock;
            f.press(uniform(-5, 545), uniform(191, 310));
        } else if (pick < kAnywhere) {
            kind = Kind::Anywhere;
            f.press(uniform(-5, 545), uniform(-5, 310));
        } else if (pick < kUndo) {
            kind = Kind::Undo;
            f.flow.play(game::Move::undo());
        } else if (pick < kRedo) {
            kind = Kind::Redo;
            f.flow.play(game::Move::redo());
        } else {
            kind = Kind::New;
            f.newGame();
        }
        ++tally.events;

        // The table's own rules go first, so checkEvent() compares steps only on a table whose
        // counts and cards agree.
        std::string problem = tableProblems(f);
        if (problem.empty()) {
            problem = checkEvent(f, kind, before, seedBefore, gamesBefore, totalBefore,
                                 closesBefore, tally, gamesDone);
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
        // Eight seeds of 250 games make 2000. The first fault stops the test, with its seed and
        // event in the message.
        ASSERT_EQ(play(seed, 250, tally), "");
    }
    // Every way a table ends must have happened for the run to mean much.
    EXPECT_GT(tally.handsCleared, 0);
    EXPECT_GT(tally.blockedGames, 0);
    EXPECT_GT(tally.blockedClosed, 0);
    EXPECT_GT(tally.newGames, 0);
    EXPECT_GT(tally.redos, 0);
    RecordProperty("events", std::to_string(tally.events));
    RecordProperty("deals", std::to_string(tally.deals));
    RecordProperty("handsCleared", std::to_string(tally.handsCleared));
    RecordProperty("blockedGames", std::to_string(tally.blockedGames));
    RecordProperty("blockedClosed", std::to_string(tally.blockedClosed));
    RecordProperty("newGames", std::to_string(tally.newGames));
    RecordProperty("redos", std::to_string(tally.redos));
}

TEST(TableCheckTest, SeesEveryKindOfBrokenTable) {
    struct Case {
        const char* what;
        void (*breakIt)(GameFixture&);
    };
    const Case cases[] = {
        {"CardsLeft", [](GameFixture& f) { f.game.arrange().CardsLeft -= 1; }},
        {"HistoryTop", [](GameFixture& f) { f.game.arrange().HistoryTop += 1; }},
        {"foundation", [](GameFixture& f) { f.game.arrange().FoundationCard = 1; }},
        {"UndoCount", [](GameFixture& f) { f.game.arrange().UndoCount = 3; }},
        {"Undo item", [](GameFixture& f) { f.host.undoEnabled = false; }},
        {"RedoCount", [](GameFixture& f) { f.game.arrange().RedoCount = 1; }},
        {"Redo item", [](GameFixture& f) { f.host.redoEnabled = true; }},
        {"KeepScore", [](GameFixture& f) { f.game.arrange().KeepScore = true; }},
        {"history entry", [](GameFixture& f) { f.game.arrange().History[2].Column = 0; }},
        {"card twice",
         [](GameFixture& f) {
             game::Table& t = f.game.arrange();
             t.Columns[1].Cards[1] = t.Columns[2].Cards[1];
         }},
        {"column card disabled",
         [](GameFixture& f) { f.store.SetCardDisabled(f.game.table().Columns[3].Cards[2], 1); }},
        {"played card enabled",
         [](GameFixture& f) { f.store.SetCardDisabled(f.game.table().FoundationCard, 0); }},
        {"stock card face up",
         [](GameFixture& f) { f.store.SetCardStatus(f.game.table().Stock[1], 1); }},
        {"card out of place",
         [](GameFixture& f) { f.store.DealCard(nullptr, f.game.table().Stock[4], 0, 0); }},
        {"covered card free",
         [](GameFixture& f) { f.store.AdjustCardBlocked(f.game.table().Columns[6].Cards[1], 0); }},
    };
    for (const Case& c : cases) {
        GameFixture f;
        f.game.startFirstDeal();
        // A joker plays on any card, so the press at x 330, in column 5, is sure to play. It
        // leaves a second history entry, one undo and 34 column cards. The cases build on that: a
        // disabled Undo item is wrong only while there is something to undo.
        testing_support::setBottom(f, 5, testing_support::kJoker1);
        f.game.apply(game::interpret(330, 100));
        // The table must pass before it is broken, or a case could succeed because of some other
        // fault.
        ASSERT_EQ(tableProblems(f), "");
        c.breakIt(f);
        EXPECT_NE(tableProblems(f), "") << c.what;
    }
}
