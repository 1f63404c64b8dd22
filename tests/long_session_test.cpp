// A long seeded session on the real window: presses anywhere on the table,
// Undo, Game/New answered either way, Change User and blocked games dealt
// again, with the table's and the records' invariants checked after every
// event and the final file compared with a model of what was recorded.

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "platform/ini_file.h"
#include "tests/support/window_fixture.h"

using testing_support::WindowFixture;

namespace {

using Clock = std::chrono::steady_clock;

// Every event of the session is played however slow the machine: CTest's
// time limit is what stops a stuck one.
constexpr int kEvents = 200000;

// BRINDLOW_SESSION_EVENTS shortens the session for slow runs (memcheck).
int eventCount() {
    // atoi gives 0 for text that is no number, so an unset, unreadable, zero or negative setting
    // all fall back to kEvents.
    const char* text = std::getenv("BRINDLOW_SESSION_EVENTS");
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : kEvents;
}

// The first broken table invariant, or "".
std::string tableProblem(const WindowFixture& w) {
    // The checks form one chain, so only the first broken rule is reported. Later rules build on
    // earlier ones: HistoryTop is worked out from CardsLeft, which has by then been held against
    // the columns.
    const game::Table& t = w.game().table();
    std::ostringstream out;
    int sum = 0;
    for (int c = 1; c <= game::kColumnCount; ++c) {
        sum += t.Columns[c].Count;
    }
    if (t.CardsLeft != sum) {
        out << "CardsLeft " << t.CardsLeft << ", the columns hold " << sum;
    } else if (t.HistoryTop != game::kDeckSize - t.StockCount - t.CardsLeft) {
        // Every card in neither the stock nor the columns is in the history. With a deck of 52, 16
        // in the stock and 33 in the columns, HistoryTop must be 3.
        out << "HistoryTop " << t.HistoryTop << " with StockCount " << t.StockCount
            << " and CardsLeft " << t.CardsLeft;
    } else if (t.HistoryTop < 1 || t.History[t.HistoryTop].Card != t.FoundationCard) {
        // HistoryTop is tested against 1 first, so the history is not indexed below its first
        // entry.
        out << "History[" << t.HistoryTop << "] is not the foundation " << t.FoundationCard;
    } else if (w.action("Undo1")->isEnabled() != (t.UndoCount > 0)) {
        out << "Undo enabled " << w.action("Undo1")->isEnabled() << " with UndoCount "
            << t.UndoCount;
    } else if (w.label("Panel3")->text() != QString::number(t.Score)) {
        out << "Panel3 shows " << w.label("Panel3")->text().toStdString() << ", the score is "
            << t.Score;
    }
    return out.str();
}

// What the records should hold: the signed-in player's counts and the high
// score in memory, and every player's counts as last saved.
struct Model {
    // One player's running counts; a new player starts with both at zero.
    struct Counts {
        std::int32_t games = 0;
        std::int32_t total = 0;
    };
    std::string user;
    Counts current;
    std::int32_t high = 0;
    std::string holder;
    std::map<std::string, Counts> saved;

    // Only a higher score takes the record: with 40 held by BOB, another 40 leaves it his and 41
    // takes it. As high starts at 0, a first game without a positive score names no holder.
    void recordGame(std::int32_t score) {
        current.games += 1;
        current.total += score;
        if (score > high) {
            high = score;
            holder = user;
        }
        saved[user] = current;  // saved at once
    }
    // The high score and its holder belong to all players, so a change of user leaves them alone.
    void changeUser(const std::string& typed) {
        // The leaving player is stored before the new one is looked up. Typing the same name
        // again, in either case, must therefore find the current counts and not older ones.
        saved[user] = current;
        user = records::upperAscii(typed);
        const auto found = saved.find(user);
        current = found == saved.end() ? Counts{} : found->second;
    }
};

// Reports the first difference between the window's records and the model. The user is compared
// first, since counts held against the wrong player would mean nothing.
std::string recordsProblem(const WindowFixture& w, const Model& m) {
    const records::Records& r = w.records();
    std::ostringstream out;
    if (r.UserName() != m.user) {
        out << "user " << r.UserName() << ", expected " << m.user;
    } else if (r.GamesPlayed() != m.current.games || r.TotalScore() != m.current.total) {
        out << "counts " << r.GamesPlayed() << "/" << r.TotalScore() << ", expected "
            << m.current.games << "/" << m.current.total;
    } else if (r.HighScore() != m.high || r.HighScoreName() != m.holder) {
        out << "high " << r.HighScore() << " by " << r.HighScoreName() << ", expected " << m.high
            << " by " << m.holder;
    }
    return out.str();
}

TEST(LongSessionTest, RandomPlayKeepsEveryInvariantAndTheFileMatches) {
    const std::uint32_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    const auto between = [&](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };

    // Deals from a time of day of the session's own, so each deal differs.
    WindowFixture w(false);
    std::mt19937 dealTimes(seed ^ 0x9E3779B9u);
    w.form = std::make_unique<app::TForm1>(
        app::FormDeps{w.store,
                      w.dialogs,
                      w.statsPath,
                      w.helpPath,
                      [&dealTimes] {
                          const auto pick = [&](int n) {
                              return std::uniform_int_distribution<int>(0, n - 1)(dealTimes);
                          };
                          return platform::TimeOfDay{pick(24), pick(60), pick(60), pick(1000)};
                      },
                      w.writeOps,
                      std::nullopt,
                      // Cards travel: presses landing mid-motion play the same game.
                      true,
                      {},
                      w.pool});
    w.form->show();
    w.waitForStart();
    game::Table& t = w.table();

    Model model;
    model.user = "TESTER";
    const char* const names[] = {"ada", "ADA", "bob", "\xC3\xA9mile", "", "Tester"};
    int presses = 0, undos = 0, news = 0, changes = 0, blocked = 0, cleared = 0;

    const auto start = Clock::now();
    const int events = eventCount();
    int event = 0;
    for (; event < events; ++event) {
        const std::int32_t scoreBefore = t.Score;
        const int roll = between(0, 999);
        if (roll < 8) {
            const bool yes = chance(50);
            w.dialogs.boxAnswers.push_back(yes ? app::DialogResult::Yes : app::DialogResult::No);
            w.action("New1")->trigger();
            if (yes) {
                model.recordGame(scoreBefore);
            }
            ++news;
        } else if (roll < 12) {
            const std::string name = names[between(0, static_cast<int>(std::size(names)) - 1)];
            w.dialogs.names.push_back(name);
            w.action("HighScores1")->trigger();
            model.changeUser(name);
            ++changes;
        } else if (roll < 150 && w.action("Undo1")->isEnabled()) {
            w.action("Undo1")->trigger();
            ++undos;
        } else {
            // Mostly where cards are, sometimes anywhere, the status bar
            // excluded: it takes no presses.
            int x = 0;
            int y = 0;
            const int playable = w.playableColumn();
            if (playable != 0 && chance(60)) {
                // As a player would: the bottom card of a column that plays.
                x = game::columnX(playable) + between(0, 70);
                y = between(0, game::kStockZoneTop - 1);
            } else if (chance(55)) {
                const int c = between(1, game::kColumnCount);
                x = game::columnX(c) + between(0, 70);
                y = between(0, game::kStockZoneTop - 1);
            } else if (chance(70)) {
                x = between(0, game::kStockZoneRight - 1);
                y = between(game::kStockZoneTop, 306);
            } else {
                x = between(0, 541);
                y = between(0, 306);
            }
            const bool endsGame = y >= game::kStockZoneTop && x < game::kStockZoneRight &&
                                  t.StockCount == 0 && w.game().CheckifStuck();
            const int leftBefore = t.CardsLeft;
            w.click(x, y, chance(80) ? Qt::LeftButton : Qt::RightButton);
            if (endsGame) {
                model.recordGame(scoreBefore);  // "Deal Again?" is answered Yes
                ++blocked;
            }
            cleared += leftBefore == 1 && t.CardsLeft == game::kColumnCards ? 1 : 0;
            ++presses;
        }
        if (event % 64 == 0) {
            QCoreApplication::processEvents();  // lets the table repaint now and then
        }

        const std::string tableBroken = tableProblem(w);
        ASSERT_EQ(tableBroken, "") << "after event " << event;
        const std::string recordsBroken = recordsProblem(w, model);
        ASSERT_EQ(recordsBroken, "") << "after event " << event;
        ASSERT_TRUE(w.form->isVisible()) << "after event " << event;
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    std::cout << event << " events in " << took.count() << " ms: " << presses << " presses, "
              << undos << " undos, " << news << " Game/New, " << changes << " Change User, "
              << blocked << " blocked games, " << cleared << " tables cleared\n";
    if (events == kEvents) {
        EXPECT_GT(blocked, 0);
    }
    EXPECT_TRUE(w.dialogs.ofKind("Error").empty());

    w.form->close();
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.form->isVisible());
    model.saved[model.user] = model.current;
    const platform::IniFile ini(w.statsPath);
    EXPECT_EQ(ini.ReadString("game", "user", "<missing>"), model.user);
    EXPECT_EQ(ini.ReadInteger("game", "high", -1), model.high);
    EXPECT_EQ(ini.ReadString("game", "name", "<missing>"), model.holder);
    for (const auto& [player, counts] : model.saved) {
        EXPECT_EQ(ini.ReadInteger(player, "games", -1), counts.games) << player;
        EXPECT_EQ(ini.ReadInteger(player, "total", -1), counts.total) << player;
    }
}

}  // namespace
