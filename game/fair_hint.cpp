// Exact play where every order can be weighed; elsewhere per-move sampling,
// its share turned into a chance by a table learnt from the hint's own play.
#include "game/fair_hint.h"

#include <algorithm>

#include "game/fair_calibration.h"
#include "game/fair_exact.h"
#include "game/fair_sampled.h"
#include "game/fair_work.h"
#include "game/game.h"

namespace game {

using fair_detail::Stop;
using fair_detail::valueOfCard;

namespace {

std::int32_t columnPoints(const VisiblePosition& p) {
    std::int32_t points = 0;
    for (int c = 1; c <= kColumnCount; ++c) {
        const VisibleColumn& col = p.column(c);
        for (int r = 0; r < col.count; ++r) {
            points += cardPoints(valueOfCard(col.cards[static_cast<std::size_t>(r)]));
        }
    }
    return points;
}

void addPoints(const VisiblePosition& p, FairHint& hint) {
    // The hint's chances must be final by now: sampling may still set them to 0 after a proof.
    const std::int32_t all = columnPoints(p) + kHandBonus;
    for (MoveOdds& m : hint.moves) {
        std::int32_t played = 0;
        if (m.move.kind == Move::Kind::Column) {
            const VisibleColumn& col = p.column(m.move.column);
            // The column holds a card here, since legalMoves lists a column only when columnPlays
            // found one in it.
            played = cardPoints(valueOfCard(col.cards[static_cast<std::size_t>(col.count - 1)]));
        }
        // The played card scores for certain, so it is taken out of the part weighed by chance.
        // With all 50, a card worth 5 and chance 0.4 this gives 5 + 0.4 * 45 = 23; a stock turn at
        // the same chance gives 20.
        m.expectedPoints = played + m.chance * (all - played);
    }
}

bool exactly(const VisiblePosition& p, const std::vector<Move>& legal, const FairHintEffort& effort,
             Stop& stop, FairHint& hint) {
    if (p.stockCount() > effort.exactStock) {
        return false;
    }
    const fair_detail::ExactOdds odds = fair_detail::exactOdds(p, legal, effort.exactNodes, stop);
    if (!odds.answered) {
        return false;
    }
    std::size_t best = 0;
    for (std::size_t m = 0; m < legal.size(); ++m) {
        hint.moves.push_back({legal[m], odds.chance[m], 0});
        // Strictly greater, so of equal chances the first listed stays: 0.5, 0.7, 0.7 picks the
        // second move.
        best = odds.chance[m] > odds.chance[best] ? m : best;
    }
    hint.best = legal[best];
    hint.exact = true;
    return true;
}

void bySampling(const VisiblePosition& p, const std::vector<Move>& legal,
                const FairHintLimits& limits, Stop& stop, FairHint& hint) {
    const FairHintEffort& effort = limits.effort;
    // The braces fill SampleBudget by position, so both orders must match: two swapped node limits
    // would still compile.
    const fair_detail::Sampled sampled = fair_detail::sampleMoves(
        p, legal,
        {effort.samples, effort.fewest, effort.maxNodes, effort.moveNodes, effort.lead, effort.keep,
         effort.tieNodes, effort.raiseNodes, effort.bestStock},
        limits.executor, stop);
    std::size_t best = 0;
    for (std::size_t m = 1; m < legal.size(); ++m) {
        // A move dropped from the race had fewer clears than the leader then, and the leader's
        // count never falls, so totals over unequal numbers of orders cannot choose it.
        best = sampled.moves[best] < sampled.moves[m] ? m : best;
    }
    const int stock = p.stockCount();
    for (std::size_t m = 0; m < legal.size(); ++m) {
        hint.moves.push_back(
            {legal[m],
             fair_detail::calibratedChance(stock, sampled.moves[m].clears, sampled.judged[m]), 0});
    }
    hint.best = legal[best];
    hint.orders = sampled.judged[best];
    hint.clears = sampled.moves[best].clears;
    hint.slack = sampled.moves[best].slack;
    // No imagined order clears: if none can, say so, for nothing will.
    if (sampled.orders > 0 && hint.clears == 0 &&
        fair_detail::someOrderClears(p, effort.proofNodes, stop) == false) {
        // The best move has the most clears, so its zero means zero for every move.
        for (MoveOdds& m : hint.moves) {
            m.chance = 0;
        }
    }
}

}  // namespace

FairHint fairHint(const VisiblePosition& position, const FairHintLimits& limits) {
    Stop stop(limits.cancelled);
    FairHint hint;
    if (stop.poll()) {
        hint.cancelled = true;
        return hint;
    }
    const std::vector<Move> legal = fair_detail::legalMoves(position);
    if (legal.empty()) {
        return hint;
    }
    if (!exactly(position, legal, limits.effort, stop, hint)) {
        hint = FairHint{};
        bySampling(position, legal, limits, stop, hint);
    }
    // A stop leaves tallies half made, so the whole hint is dropped. One that came during exactly
    // lands here too, as sampling starts no batch once stopped.
    if (stop.stopped()) {
        return FairHint{Move::none(), {}, true};
    }
    addPoints(position, hint);
    return hint;
}

}  // namespace game
