// The review of a hand after it is over, off the GUI thread: the answer is
// the solver's for the hand given, it comes back on the GUI thread, and a
// newer review, a cancel or the end of the reviewer leaves no answer of the
// older one behind. Run under ThreadSanitizer by scripts/checks/tsan.sh.

#include <gtest/gtest.h>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

#include "app/hand_review.h"
#include "game/hand.h"

namespace {

// A solver that holds each search until released (or cancelled), so a test
// can start the next review while one runs.
struct HeldSolver {
    std::atomic<bool> release{false};
    std::atomic<int> cancelled{0};

    app::HandReview::Solver solver() {
        return [this](const game::Table& hand, const game::SolverLimits& limits) {
            for (std::uint64_t n = 0; !release.load(); n += game::kCancelCheckEvery) {
                if (limits.cancelled && limits.cancelled(n)) {
                    ++cancelled;
                    game::Solution stopped;
                    stopped.cancelled = true;
                    return stopped;
                }
                QThread::usleep(200);
            }
            return game::solve(hand);
        };
    }
};

TEST(HandReviewTest, AnswersWithTheSolversLineOnTheGuiThread) {
    app::HandReview review;
    const game::Table hand = game::firstHandOf(27);
    const game::Solution expected = game::solve(hand);
    bool done = false;
    ASSERT_TRUE(review.review(hand, [&](const game::Solution& best) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        EXPECT_EQ(best.verdict, expected.verdict);
        EXPECT_EQ(best.points, expected.points);
        EXPECT_EQ(best.line, expected.line);
        done = true;
    }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
}

TEST(HandReviewTest, OnlyTheNewestReviewAnswersAndACancelStopsIt) {
    HeldSolver held;
    app::HandReview review(held.solver());
    int firstAnswers = 0;
    int secondAnswers = 0;
    ASSERT_TRUE(
        review.review(game::firstHandOf(0), [&](const game::Solution&) { ++firstAnswers; }));
    ASSERT_TRUE(
        review.review(game::firstHandOf(1), [&](const game::Solution&) { ++secondAnswers; }));
    // The first stops on its own thread as soon as it asks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return held.cancelled.load() == 1; }, 5000));
    held.release = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return secondAnswers == 1; }, 10000));
    EXPECT_EQ(firstAnswers, 0);

    held.release = false;
    ASSERT_TRUE(
        review.review(game::firstHandOf(2), [&](const game::Solution&) { ++firstAnswers; }));
    review.cancel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return review.running() == 0; }, 5000));
    QTest::qWait(20);
    EXPECT_EQ(firstAnswers, 0);
    EXPECT_EQ(held.cancelled.load(), 2);
}

TEST(HandReviewTest, AReviewerGoneWhileItsThreadRunsLeavesNothingBehind) {
    auto held = std::make_shared<HeldSolver>();
    int answers = 0;
    {
        app::HandReview review([held](const game::Table& hand, const game::SolverLimits& limits) {
            return held->solver()(hand, limits);
        });
        ASSERT_TRUE(review.review(game::firstHandOf(3), [&](const game::Solution&) { ++answers; }));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return held->cancelled.load() == 1; }, 5000));
    QTest::qWait(20);
    EXPECT_EQ(answers, 0);
}

}  // namespace
