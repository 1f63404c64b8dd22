/*
 * Solves a hand on the pool by wrapping a solver as a NewestOnPool job; the methods forward to
 * that object, which does the numbering, the cancelling and the delivery of answers.
 */
#include "app/background/hand_review.h"

#include <cstdint>
#include <utility>

namespace app {

HandReview::HandReview(platform::Executor& pool, QObject* parent)
    : HandReview(
          pool,
          [](const game::Table& hand, const game::SolverLimits& limits) {
              return game::solve(hand, limits);
          },
          parent) {}

HandReview::HandReview(platform::Executor& pool, Solver solver, QObject* parent)
    : QObject(parent),
      reviews_(pool, [solver = std::move(solver)](const game::Table& hand,
                                                  const std::function<bool()>& stopped) {
          game::SolverLimits limits;
          // The number passed in is ignored. Capturing stopped by reference holds because it lives
          // in the worker's frame until solver returns; limits must not be kept beyond that call.
          limits.cancelled = [&stopped](std::uint64_t) { return stopped(); };
          return solver(hand, limits);
      }) {}

HandReview::~HandReview() {
    cancel();
}

bool HandReview::review(const game::Table& hand, std::function<void(const game::Solution&)> done) {
    return reviews_.start(hand, std::move(done));
}

void HandReview::cancel() {
    reviews_.cancel();
}

int HandReview::reviewsBegun() const {
    return reviews_.begun();
}

bool HandReview::idle() const {
    return reviews_.idle();
}

}  // namespace app
