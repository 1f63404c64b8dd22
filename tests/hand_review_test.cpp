// The review of a hand after it is over, off the GUI thread: the answer is
// the solver's for the hand given, it comes back on the GUI thread, and a
// newer review, a cancel or the end of the reviewer leaves no answer of the
// older one behind. Run under ThreadSanitizer by scripts/checks/tsan.sh.

#include <gtest/gtest.h>
#include <QTest>
#include <QThread>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/background/hand_review.h"
#include "game/hand.h"
#include "platform/executor.h"
#include "tests/support/search_guard.h"

namespace {

using testing_support::kSearchGuardMs;

// A solver that holds each search until released (or cancelled), so a test
// can start the next review while one runs.
struct HeldSolver {
    std::atomic<bool> release{false};
    std::atomic<int> cancelled{0};
    std::atomic<int> returned{0};

    app::HandReview::Solver solver() {
        return [this](const game::Table& hand, const game::SolverLimits& limits) {
            for (std::uint64_t n = 0; !release.load(); n += game::kCancelCheckEvery) {
                if (limits.cancelled && limits.cancelled(n)) {
                    ++cancelled;
                    game::Solution stopped;
                    stopped.cancelled = true;
                    ++returned;
                    return stopped;
                }
                QThread::usleep(200);
            }
            game::Solution solved = game::solve(hand);
            ++returned;
            return solved;
        };
    }
};

TEST(HandReviewTest, AnswersWithTheSolversLineOnTheGuiThread) {
    platform::Executor pool(2);
    app::HandReview review(pool);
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kSearchGuardMs));
    EXPECT_TRUE(review.idle());
}

TEST(HandReviewTest, OnlyTheNewestReviewAnswersAndACancelStopsIt) {
    HeldSolver held;  // outlives the pool, which may still run its search
    platform::Executor pool(2);
    app::HandReview review(pool, held.solver());
    int firstAnswers = 0;
    int secondAnswers = 0;
    ASSERT_TRUE(
        review.review(game::firstHandOf(0), [&](const game::Solution&) { ++firstAnswers; }));
    ASSERT_TRUE(
        review.review(game::firstHandOf(1), [&](const game::Solution&) { ++secondAnswers; }));
    // The first stops on its worker as soon as it asks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return held.cancelled.load() == 1; }, kSearchGuardMs));
    held.release = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return secondAnswers == 1; }, kSearchGuardMs));
    EXPECT_EQ(firstAnswers, 0);

    held.release = false;
    ASSERT_TRUE(
        review.review(game::firstHandOf(2), [&](const game::Solution&) { ++firstAnswers; }));
    review.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return review.idle(); }, kSearchGuardMs));
    EXPECT_EQ(firstAnswers, 0);
    EXPECT_EQ(held.cancelled.load(), 2);
    EXPECT_EQ(review.reviewsBegun(), 3);
}

TEST(HandReviewTest, AReviewerGoneWhileItsReviewRunsLeavesNothingBehind) {
    platform::Executor pool(2);
    auto held = std::make_shared<HeldSolver>();
    int answers = 0;
    {
        app::HandReview review(pool,
                               [held](const game::Table& hand, const game::SolverLimits& limits) {
                                   return held->solver()(hand, limits);
                               });
        ASSERT_TRUE(review.review(game::firstHandOf(3), [&](const game::Solution&) { ++answers; }));
    }
    // Events go on until the review has returned, so an answer that slipped
    // through would be delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->returned.load() == 1; }, kSearchGuardMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(held->cancelled.load(), 1);
    EXPECT_EQ(answers, 0);
}

// No thread is started per review: every one runs on a worker of the pool.
TEST(HandReviewTest, EveryReviewRunsOnThePoolsWorker) {
    platform::Executor pool(1);
    std::promise<std::thread::id> workerId;
    pool.post([&workerId] { workerId.set_value(std::this_thread::get_id()); });
    const std::thread::id worker = workerId.get_future().get();

    auto ids = std::make_shared<std::vector<std::thread::id>>();
    auto idsMutex = std::make_shared<std::mutex>();
    app::HandReview review(pool, [ids, idsMutex](const game::Table&, const game::SolverLimits&) {
        const std::lock_guard lock(*idsMutex);
        ids->push_back(std::this_thread::get_id());
        return game::Solution{};
    });
    int answers = 0;
    for (std::uint32_t deal = 0; deal < 10; ++deal) {
        ASSERT_TRUE(
            review.review(game::firstHandOf(deal), [&](const game::Solution&) { ++answers; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return review.idle(); }, kSearchGuardMs));
    }
    EXPECT_EQ(answers, 10);
    const std::lock_guard lock(*idsMutex);
    EXPECT_EQ(*ids, std::vector<std::thread::id>(10, worker));
}

}  // namespace
