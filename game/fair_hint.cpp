// Hindsight with one honest step: a plan (the column cards to play before
// the next turn) is chosen without knowing the stock, and judged by how
// many of the imagined stock orders can be cleared after that turn. Within
// an order the search may know the cards beyond it, which flatters every
// plan alike; choosing the plan blind is what keeps the hint from leaning
// on cards it cannot see before the next one shows.
#include "game/fair_hint.h"

#include <algorithm>

#include "game/clear_search.h"
#include "game/fair_plans.h"
#include "game/fair_work.h"
#include "game/game.h"
#include "game/solver.h"

namespace game {

using fair_detail::columnPlays;
using fair_detail::forEachItem;
using fair_detail::orderOf;
using fair_detail::Plans;
using fair_detail::plansOf;
using fair_detail::Stop;
using fair_detail::tableOf;
using fair_detail::valueOfCard;
using solver_detail::Counts;

namespace {

std::int32_t columnPointsOf(const Table& t) {
    std::int32_t points = 0;
    for (int c = 1; c <= kColumnCount; ++c) {
        for (int r = 1; r <= t.Columns[c].Count; ++r) {
            points += cardPoints(valueOfCard(t.Columns[c].Cards[r]));
        }
    }
    return points;
}

// The points the rest of the hand scores after move on t, the stock's
// order known.
std::int32_t pointsAfter(Table t, const Move& move, const SolverLimits& limits) {
    std::int32_t played = 0;
    if (move.kind == Move::Kind::Column) {
        TColumn& col = t.Columns[move.column];
        t.FoundationCard = col.Cards[col.Count];
        played = cardPoints(valueOfCard(t.FoundationCard));
        col.Count -= 1;
    } else {
        t.FoundationCard = t.Stock[t.StockCount];
        t.StockCount -= 1;
    }
    const Solution s = solve(t, limits);
    if (s.verdict == Solution::Verdict::Clearable) {
        return played + columnPointsOf(t) + kHandBonus + s.stockLeft;
    }
    return played + s.points;
}

class Hinter {
  public:
    Hinter(const VisiblePosition& position, const FairHintLimits& limits)
        : p_(position), effort_(limits.effort), pool_(limits.executor), stop_(limits.cancelled) {
        // With at most one card unseen there is one order to imagine.
        if (p_.stockCount() <= 1) {
            effort_ = {1, 1};
        }
        effort_.samples = std::max(1, effort_.samples);
        effort_.pointSamples = std::max(1, effort_.pointSamples);
    }

    FairHint run();

  private:
    // Per order and plan, whether the plan clears, for the plans of
    // plans_ and the orders 0..orders-1.
    void judge(int orders);
    // The orders plan j clears, and the stock they clear with to spare: of
    // plans that clear as often, the one that spares more leans less on
    // knowing the cards to come.
    struct Judged {
        int clears = 0;
        int spare = 0;
        bool operator<(const Judged& o) const {
            return clears != o.clears ? clears < o.clears : spare < o.spare;
        }
    };
    Judged judgedOf(int j) const;
    void addPoints(FairHint& hint);

    const VisiblePosition& p_;
    FairHintEffort effort_;
    platform::Executor* pool_;
    Stop stop_;
    Plans plans_;
    // Per order and plan: 0 when it does not clear, else 1 + the spare.
    std::vector<std::uint8_t> clears_;
    std::vector<Move> legal_;
    std::vector<const std::vector<int>*> reach_;  // per legal move
};

void Hinter::judge(int orders) {
    const int stock = p_.stockCount();
    const std::size_t plans = plans_.counts.size();
    clears_.assign(static_cast<std::size_t>(orders) * plans, 0);
    const std::function<bool()> poll = [this] { return stop_.poll(); };
    forEachItem<ClearTable>(pool_, orders, [&](int order, ClearTable& table) {
        if (stop_.stopped() || !table.build(tableOf(p_, orderOf(p_, order)), poll)) {
            return;
        }
        for (std::size_t j = 0; j < plans; ++j) {
            const Counts counts = plans_.counts[j];
            // Cleared with the stock untouched, or after a turn with so
            // many cards to spare.
            int spare = -1;
            if (counts == 0) {
                spare = stock;
            } else if (stock > 0 && table.clearableAfterTurn(counts, stock - 1)) {
                spare = stock - 1 - table.leastStockAfterTurn(counts);
            }
            clears_[static_cast<std::size_t>(order) * plans + j] =
                static_cast<std::uint8_t>(spare + 1);
        }
    });
}

Hinter::Judged Hinter::judgedOf(int j) const {
    const std::size_t plans = plans_.counts.size();
    Judged judged;
    for (int order = 0; order < effort_.samples; ++order) {
        const int v =
            clears_[static_cast<std::size_t>(order) * plans + static_cast<std::size_t>(j)];
        if (v > 0) {
            judged.clears += 1;
            judged.spare += v - 1;
        }
    }
    return judged;
}

void Hinter::addPoints(FairHint& hint) {
    const int moves = static_cast<int>(legal_.size());
    const int orders = effort_.pointSamples;
    std::vector<std::int32_t> points(static_cast<std::size_t>(moves * orders), 0);
    SolverLimits limits;
    limits.cancelled = [this](std::uint64_t) { return stop_.poll(); };
    forEachItem<int>(pool_, moves * orders, [&](int item, int&) {
        if (stop_.stopped()) {
            return;
        }
        const Table t = tableOf(p_, orderOf(p_, item % orders));
        points[static_cast<std::size_t>(item)] =
            pointsAfter(t, legal_[static_cast<std::size_t>(item / orders)], limits);
    });
    for (int m = 0; m < moves; ++m) {
        double sum = 0;
        for (int i = 0; i < orders; ++i) {
            sum += points[static_cast<std::size_t>(m) * static_cast<std::size_t>(orders) +
                          static_cast<std::size_t>(i)];
        }
        hint.moves[static_cast<std::size_t>(m)].expectedPoints = sum / orders;
    }
}

FairHint Hinter::run() {
    FairHint hint;
    if (stop_.poll()) {
        hint.cancelled = true;
        return hint;
    }
    plans_ = plansOf(p_);
    for (int c = 1; c <= kColumnCount; ++c) {
        if (columnPlays(p_, c)) {
            legal_.push_back(Move::ofColumn(c));
            reach_.push_back(&plans_.after[c]);
        }
    }
    static const std::vector<int> kTurnNow{0};  // the position's own counts
    if (p_.stockCount() > 0) {
        legal_.push_back(Move::stock());
        reach_.push_back(&kTurnNow);
    }
    if (legal_.empty()) {
        return hint;
    }
    judge(effort_.samples);
    // Per move, its plan that clears the most orders, with the most to spare.
    std::vector<Judged> judged;
    for (std::size_t m = 0; m < legal_.size() && !stop_.stopped(); ++m) {
        Judged best;
        for (const int j : *reach_[m]) {
            best = std::max(best, judgedOf(j));
        }
        judged.push_back(best);
        hint.moves.push_back({legal_[m], static_cast<double>(best.clears) / effort_.samples, 0});
    }
    if (!stop_.stopped()) {
        addPoints(hint);
    }
    if (stop_.stopped()) {
        return FairHint{Move::none(), {}, true};
    }
    std::size_t best = 0;
    for (std::size_t m = 1; m < hint.moves.size(); ++m) {
        const bool tied = !(judged[best] < judged[m]) && !(judged[m] < judged[best]);
        if (tied ? hint.moves[m].expectedPoints > hint.moves[best].expectedPoints
                 : judged[best] < judged[m]) {
            best = m;
        }
    }
    hint.best = hint.moves[best].move;
    return hint;
}

}  // namespace

FairHint fairHint(const VisiblePosition& position, const FairHintLimits& limits) {
    return Hinter(position, limits).run();
}

}  // namespace game
