// The hint on the real window: H marks the card of the move with the best
// chance of clearing the hand, judged from what the player sees, with the
// chance beside the foundation, or says that no line clears the hand; it
// changes nothing, and the next press or key takes the mark away. Under it,
// the search runs one at a time off the GUI thread, and a cancelled one stops.

#include <gtest/gtest.h>
#include <QAccessible>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/background/hint_search.h"
#include "game/fair_hint.h"
#include "game/hand.h"
#include "game/visible_position.h"
#include "tests/support/positions.h"
#include "tests/support/search_guard.h"
#include "tests/support/window_fixture.h"

using testing_support::kSearchGuard;
using testing_support::kSearchGuardMs;
using testing_support::readAll;
using testing_support::WindowFixture;

namespace {

void pressKey(WindowFixture& w, Qt::Key key) {
    QTest::keyClick(w.form.get(), key);
}

bool marked(const WindowFixture& w) {
    return !w.tableWidget()->markRect().isEmpty() || !w.tableWidget()->markText().isEmpty();
}

// The outline the window draws for a move.
QRect cardOf(const game::Table& t, const game::Move& move) {
    if (move.kind == game::Move::Kind::Stock) {
        return {game::stockX(t.StockCount), game::kStockY, cards::kCardWidth, cards::kCardHeight};
    }
    return {game::columnX(move.column), game::rowY(t.Columns[move.column].Count), cards::kCardWidth,
            cards::kCardHeight};
}

WindowFixture& started(WindowFixture& w) {
    w.open();
    w.waitForStart();
    w.form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    return w;
}

TEST(HintTest, MarksTheNextCardOfTheBestLineAndChangesNothing) {
    WindowFixture w(false);
    started(w);
    // A few moves in, so the hint is not only about the deal.
    w.click(100, 250);
    if (const int c = w.playableColumn(); c != 0) {
        w.click(game::columnX(c) + 30, 100);
    }
    const game::Table before = w.table();
    const QString score = w.label("Panel3")->text();
    const bool undo = w.action("Undo1")->isEnabled();
    const std::string file = readAll(w.statsPath);
    const game::FairHint best = game::fairHint(game::visibleOf(before));
    ASSERT_NE(best.best.kind, game::Move::Kind::None);
    double chance = 0;
    for (const game::MoveOdds& odds : best.moves) {
        chance = odds.move == best.best ? odds.chance : chance;
    }

    pressKey(w, Qt::Key_H);
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked(w); }, kSearchGuardMs)) << "no hint came";

    EXPECT_EQ(w.tableWidget()->markRect(), cardOf(before, best.best));
    if (chance > 0) {
        const QString odds = w.tableWidget()->markText();
        EXPECT_TRUE(odds.endsWith("% to clear")) << odds.toStdString();
        EXPECT_NEAR(odds.section('%', 0, 0).toInt(), chance * 100, 1.0);
        const QString said =
            QAccessible::queryAccessibleInterface(w.tableWidget())->text(QAccessible::Value);
        EXPECT_TRUE(said.startsWith("Hint: ") && said.endsWith(": " + odds)) << said.toStdString();
    } else {
        EXPECT_EQ(w.tableWidget()->markText(), "No line clears this hand any more");
    }
    EXPECT_TRUE(testing_support::sameTable(w.table(), before));
    EXPECT_EQ(w.label("Panel3")->text(), score);
    EXPECT_EQ(w.action("Undo1")->isEnabled(), undo);
    EXPECT_EQ(readAll(w.statsPath), file);

    // A press that plays nothing still ends the hint.
    w.click(540, 300);
    EXPECT_FALSE(marked(w));
}

TEST(HintTest, SaysSoWhenNoLineClearsTheHand) {
    WindowFixture w(false);
    started(w);
    // Greedy play down to an empty stock with nothing to play: stuck, and the
    // next stock press would end the game.
    for (int step = 0; step < 500; ++step) {
        if (w.table().StockCount == 0 && w.game().CheckifStuck()) {
            break;
        }
        if (const int c = w.playableColumn(); c != 0) {
            w.click(game::columnX(c) + 30, 100);
        } else {
            w.click(100, 250);
        }
    }
    ASSERT_TRUE(w.table().StockCount == 0 && w.game().CheckifStuck());
    ASSERT_GT(w.table().CardsLeft, 0) << "the greedy player cleared the hand; pick another deal";

    pressKey(w, Qt::Key_H);
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked(w); }, kSearchGuardMs)) << "no hint came";
    EXPECT_TRUE(w.tableWidget()->markRect().isEmpty()) << "nothing is left to play";
    EXPECT_EQ(w.tableWidget()->markText(), "No line clears this hand any more");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.tableWidget())->text(QAccessible::Value),
              "No line clears this hand any more");

    pressKey(w, Qt::Key_F1);  // any key ends the hint
    EXPECT_FALSE(marked(w));
}

TEST(HintTest, AnAnswerForATableThatMovedOnIsDropped) {
    WindowFixture w(false);
    started(w);
    pressKey(w, Qt::Key_H);
    pressKey(w, Qt::Key_Space);  // the stock turns before the answer is in
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hintIdle(); }, kSearchGuardMs))
        << "a search never ended";
    EXPECT_FALSE(marked(w));
}

TEST(HintTest, AHeldKeyKeepsTheHintItFound) {
    WindowFixture w(false);
    started(w);
    pressKey(w, Qt::Key_H);
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked(w); }, kSearchGuardMs)) << "no hint came";
    const QRect mark = w.tableWidget()->markRect();
    // The key's auto-repeat, as the window system sends it: a new search
    // would take the mark away at once.
    for (int i = 0; i < 30; ++i) {
        qt_handleKeyEvent(w.form->windowHandle(), QEvent::KeyPress, Qt::Key_H, Qt::NoModifier,
                          QStringLiteral("h"), true);
        QCoreApplication::processEvents();
        ASSERT_TRUE(marked(w)) << i;
        EXPECT_EQ(w.tableWidget()->markRect(), mark);
    }
    qt_handleKeyEvent(w.form->windowHandle(), QEvent::KeyRelease, Qt::Key_H, Qt::NoModifier,
                      QStringLiteral("h"));
    // A fresh press still asks again.
    pressKey(w, Qt::Key_H);
    EXPECT_FALSE(marked(w));
    EXPECT_TRUE(QTest::qWaitFor([&] { return marked(w); }, kSearchGuardMs)) << "no hint came";
}

// A stand-in for the hint's search that holds every search until let go,
// and counts the searches.
class HeldSearch {
  public:
    game::FairHint search(const game::VisiblePosition& p, const game::FairHintLimits& limits) {
        std::unique_lock lock(mutex_);
        ++entered_;
        mostInside_ = std::max(mostInside_, ++inside_);
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        game::FairHint h;
        h.cancelled = limits.cancelled();
        sawCancel_.push_back(h.cancelled);
        if (!h.cancelled) {
            h.best = game::Move::ofColumn(p.foundation());  // tells the positions apart
        }
        --inside_;
        changed_.notify_all();
        return h;
    }
    // Until no search is inside.
    bool waitLeft() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kSearchGuard, [&] { return inside_ == 0; });
    }
    bool waitEntered(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kSearchGuard, [&] { return entered_ >= n; });
    }
    void letGo() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int entered() {
        const std::lock_guard lock(mutex_);
        return entered_;
    }
    int mostInside() {
        const std::lock_guard lock(mutex_);
        return mostInside_;
    }
    std::vector<bool> sawCancel() {
        const std::lock_guard lock(mutex_);
        return sawCancel_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int entered_ = 0;
    int inside_ = 0;
    int mostInside_ = 0;
    std::vector<bool> sawCancel_;
};

// Lets held's searches go when the test ends, however it ends: the pool's
// end waits for them. Made after the pool, so it goes before.
struct LetGoAtEnd {
    explicit LetGoAtEnd(std::shared_ptr<HeldSearch> h) : held(std::move(h)) {}
    ~LetGoAtEnd() { held->letGo(); }
    LetGoAtEnd(const LetGoAtEnd&) = delete;
    LetGoAtEnd& operator=(const LetGoAtEnd&) = delete;
    std::shared_ptr<HeldSearch> held;
};

// The search held by held, which the pool's worker may keep past the test.
app::HintSearch::Search heldBy(const std::shared_ptr<HeldSearch>& held) {
    return [held](const game::VisiblePosition& p, const game::FairHintLimits& limits) {
        return held->search(p, limits);
    };
}

game::VisiblePosition numbered(int n) {
    return game::visibleFrom({}, n, {});
}

// Until hint's searches have ended and their answer, if any, is delivered.
void settle(const app::HintSearch& hint) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint.idle(); }, kSearchGuardMs))
        << "a search never ended";
}

struct Script {
    std::string steps;  // 's' a start (numbered 1, 2, ... in order), 'c' a cancel
    std::vector<int> answers;
    int begun;
};

std::string repeated(const std::string& part, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += part;
    }
    return all;
}

class HintSearchScriptTest : public testing::TestWithParam<Script> {};

// Every step after the first start comes while that search is held: the
// starts queue as one, the newest, and a cancel drops the one queued.
TEST_P(HintSearchScriptTest, QueuesOnlyTheNewestStartBehindTheRunningSearch) {
    const Script& script = GetParam();
    ASSERT_EQ(script.steps.front(), 's');
    auto held = std::make_shared<HeldSearch>();
    platform::Executor pool(2);
    const LetGoAtEnd release(held);
    app::HintSearch hint(pool, heldBy(held));
    std::vector<int> answers;
    bool onGuiThread = true;
    int starts = 0;
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        if (script.steps[i] == 'c') {
            hint.cancel();
        } else {
            hint.start(numbered(++starts), [&](const game::FairHint& h) {
                answers.push_back(h.best.column);
                onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
            });
        }
        if (i == 0) {
            ASSERT_TRUE(held->waitEntered(1));
        }
    }
    EXPECT_EQ(hint.searchesBegun(), 1);
    held->letGo();
    settle(hint);
    EXPECT_EQ(answers, script.answers);
    EXPECT_TRUE(onGuiThread);
    EXPECT_EQ(hint.searchesBegun(), script.begun);
    EXPECT_EQ(held->entered(), script.begun);
    EXPECT_EQ(held->mostInside(), 1);
    // The held search was told to stop by whatever came after it.
    ASSERT_FALSE(held->sawCancel().empty());
    EXPECT_EQ(held->sawCancel().front(), script.steps.size() > 1);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, HintSearchScriptTest,
    testing::Values(Script{"s", {1}, 1}, Script{"sc", {}, 1}, Script{"ss", {2}, 2},
                    Script{"ssc", {}, 1}, Script{"sscs", {3}, 2}, Script{"scs", {2}, 2},
                    Script{repeated("s", 61), {61}, 2},
                    Script{std::string("s").append(repeated("sc", 30)).append("s"), {32}, 2}));

TEST(HintSearchTest, StartsAndCancelsOnRealHandsEndInTheLastAnswerOneSearchAtATime) {
    struct Counts {
        std::atomic<int> inside{0};
        std::atomic<int> mostInside{0};
    };
    auto counts = std::make_shared<Counts>();
    platform::Executor pool(3);
    app::HintSearch hint(
        pool, [counts, &pool](const game::VisiblePosition& p, game::FairHintLimits limits) {
            const int now = ++counts->inside;
            int most = counts->mostInside.load();
            while (now > most && !counts->mostInside.compare_exchange_weak(most, now)) {
            }
            limits.executor = &pool;
            game::FairHint h = game::fairHint(p, limits);
            --counts->inside;
            return h;
        });
    constexpr int kStarts = 100;
    const auto handOf = [](int i) {
        return game::visibleOf(
            game::firstHandOf(static_cast<std::uint32_t>(i) * 7919u % 86'400'000u));
    };
    std::vector<std::pair<int, game::FairHint>> answers;
    for (int i = 0; i < kStarts; ++i) {
        hint.start(handOf(i),
                   [&answers, i](const game::FairHint& h) { answers.emplace_back(i, h); });
        if (i % 3 == 1) {
            hint.cancel();
        }
    }
    settle(hint);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, kStarts - 1);
    const game::FairHint expected = game::fairHint(handOf(kStarts - 1));
    EXPECT_EQ(answers[0].second.best, expected.best);
    ASSERT_EQ(answers[0].second.moves.size(), expected.moves.size());
    for (std::size_t m = 0; m < expected.moves.size(); ++m) {
        EXPECT_EQ(answers[0].second.moves[m].chance, expected.moves[m].chance) << m;
    }
    EXPECT_EQ(counts->mostInside.load(), 1);
    EXPECT_GE(hint.searchesBegun(), 1);
    EXPECT_LE(hint.searchesBegun(), kStarts);
}

TEST(HintSearchTest, EndingWithASearchRunningAndOneWaitingStopsOneAndDropsBoth) {
    platform::Executor pool(2);
    auto held = std::make_shared<HeldSearch>();
    const LetGoAtEnd release(held);
    bool answered = false;
    {
        app::HintSearch hint(pool, heldBy(held));
        hint.start(numbered(1), [&answered](const game::FairHint&) { answered = true; });
        ASSERT_TRUE(held->waitEntered(1));
        hint.start(numbered(2), [&answered](const game::FairHint&) { answered = true; });
    }
    held->letGo();
    ASSERT_TRUE(held->waitLeft());
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
    EXPECT_EQ(held->entered(), 1);
    EXPECT_EQ(held->sawCancel(), std::vector<bool>{true});

    // The real search, asked to stop before it looks at anything: the
    // stand-in lets it go only once the HintSearch is gone.
    struct Ending {
        std::mutex mutex;
        std::condition_variable changed;
        bool gone = false;
        std::optional<bool> cancelled;  // the real search's answer, once it ended
    };
    auto ending = std::make_shared<Ending>();
    {
        app::HintSearch hint(
            pool, [ending, &pool](const game::VisiblePosition& p, game::FairHintLimits limits) {
                {
                    std::unique_lock lock(ending->mutex);
                    ending->changed.wait(lock, [&] { return ending->gone; });
                }
                limits.executor = &pool;
                game::FairHint h = game::fairHint(p, limits);
                const std::lock_guard lock(ending->mutex);
                ending->cancelled = h.cancelled;
                return h;
            });
        hint.start(game::visibleOf(game::firstHandOf(0)),
                   [&answered](const game::FairHint&) { answered = true; });
    }
    {
        const std::lock_guard lock(ending->mutex);
        ending->gone = true;
        ending->changed.notify_all();
    }
    // Events go on while the search ends, so an answer that slipped through
    // would be delivered.
    const auto ended = [&] {
        const std::lock_guard lock(ending->mutex);
        return ending->cancelled.has_value();
    };
    ASSERT_TRUE(QTest::qWaitFor(ended, kSearchGuardMs)) << "the search never ended";
    QCoreApplication::processEvents();
    EXPECT_TRUE(*ending->cancelled);
    EXPECT_FALSE(answered);
}

// No thread is started per search: every one runs on a worker of the pool.
TEST(HintSearchTest, EverySearchRunsOnThePoolsWorker) {
    platform::Executor pool(1);
    std::promise<std::thread::id> workerId;
    pool.post([&workerId] { workerId.set_value(std::this_thread::get_id()); });
    const std::thread::id worker = workerId.get_future().get();

    auto ids = std::make_shared<std::vector<std::thread::id>>();
    auto idsMutex = std::make_shared<std::mutex>();
    app::HintSearch hint(
        pool, [ids, idsMutex](const game::VisiblePosition& p, const game::FairHintLimits&) {
            const std::lock_guard lock(*idsMutex);
            ids->push_back(std::this_thread::get_id());
            game::FairHint h;
            h.best = game::Move::ofColumn(p.foundation());
            return h;
        });
    int answers = 0;
    for (int i = 1; i <= 20; ++i) {
        hint.start(numbered(i), [&answers](const game::FairHint&) { ++answers; });
        if (i % 2 == 0) {
            settle(hint);
        }
    }
    settle(hint);
    EXPECT_EQ(answers, 10);
    const std::lock_guard lock(*idsMutex);
    ASSERT_GE(ids->size(), 10u);
    for (const std::thread::id id : *ids) {
        EXPECT_EQ(id, worker);
    }
}

}  // namespace
