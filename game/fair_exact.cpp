#include "game/fair_exact.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "game/fair_exact_key.h"
#include "game/fair_exact_memo.h"

namespace game::fair_detail {

using solver_detail::countOf;
using solver_detail::Counts;
using solver_detail::oneCard;

namespace {

// A joker's value as a small number, so values index arrays.
constexpr int kJokerClass = 14;
constexpr int kClasses = 15;

int classOf(std::int32_t value) {
    return value == cards::kJokerValue ? kJokerClass : value;
}

std::int32_t valueOfClass(int v) {
    return v == kJokerClass ? cards::kJokerValue : v;
}

// The unseen values as a mixed-radix number: digit v counts the unseen
// cards of class v, so cards of one value are one and the same to the
// search (they play alike and score alike once turned).
struct Unseen {
    std::array<int, kClasses> held{};  // per class, unseen at the start
    std::array<std::uint32_t, kClasses> radix{};
    std::uint32_t all = 0;  // the start's own number

    int left(std::uint32_t number, int v) const {
        return static_cast<int>(number / radix[static_cast<std::size_t>(v)] %
                                static_cast<std::uint32_t>(held[static_cast<std::size_t>(v)] + 1));
    }
};

Unseen unseenOf(const VisiblePosition& p) {
    Unseen unseen;
    for (const CardId card : p.unseen()) {
        unseen.held[static_cast<std::size_t>(classOf(valueOfCard(card)))] += 1;
    }
    std::uint32_t radix = 1;
    for (int v = 0; v < kClasses; ++v) {
        const auto i = static_cast<std::size_t>(v);
        unseen.radix[i] = radix;
        unseen.all += radix * static_cast<std::uint32_t>(unseen.held[i]);
        radix *= static_cast<std::uint32_t>(unseen.held[i] + 1);
    }
    return unseen;
}

bool narrowKeys(const Unseen& unseen) {
    return keysFitNarrow(kClasses, unseen.all + std::uint64_t{1});
}

enum class Mode { Expect, Exists };

// Key: std::uint32_t for narrow keys, else std::uint64_t.
template <typename Key>
class Search {
  public:
    Search(const VisiblePosition& p, Mode mode, std::uint64_t maxNodes, Stop& stop)
        : mode_(mode), maxNodes_(maxNodes), stop_(stop), unseen_(unseenOf(p)), memo_(maxNodes) {
        for (int c = 1; c <= kColumnCount; ++c) {
            const VisibleColumn& col = p.column(c);
            for (int r = 0; r < col.count; ++r) {
                const std::int32_t v = valueOfCard(col.cards[static_cast<std::size_t>(r)]);
                value_[static_cast<std::size_t>(c)][static_cast<std::size_t>(r) + 1] = v;
                columnLeft_[static_cast<std::size_t>(classOf(v))] += 1;
            }
        }
    }

    bool failed() const { return failed_; }
    std::uint64_t nodes() const { return nodes_; }
    std::uint32_t allUnseen() const { return unseen_.all; }

    // The best chance from counts with class on the foundation and the
    // unseen values of number left, stock of them.
    double chance(Counts counts, int on, std::uint32_t number, int stock) {
        if (counts == 0) {
            return 1.0;
        }
        if (failed_) {
            return 0.0;
        }
        const Key key = keyOf(counts, on, number);
        if (const std::optional<double> known = memo_.find(key)) {
            return *known;
        }
        if (++nodes_ > maxNodes_ || (nodes_ % 4096 == 0 && stop_.poll())) {
            failed_ = true;
            return 0.0;
        }
        if (!everyCardHasOneBefore(on, number)) {
            memo_.put(key, 0.0);
            return 0.0;
        }
        double best = 0.0;
        for (int c = 1; c <= kColumnCount && best < 1.0; ++c) {
            const int n = countOf(counts, c);
            if (n > 0) {
                const std::int32_t v =
                    value_[static_cast<std::size_t>(c)][static_cast<std::size_t>(n)];
                if (canPlay(v, valueOfClass(on))) {
                    best = std::max(best, play(counts, c, number, stock));
                }
            }
        }
        if (best < 1.0 && stock > 0) {
            best = std::max(best, turn(counts, number, stock));
        }
        if (!failed_) {
            memo_.put(key, best);
        }
        return best;
    }

    // The chance once column c's bottom card is played.
    double play(Counts counts, int c, std::uint32_t number, int stock) {
        const int v = classOf(
            value_[static_cast<std::size_t>(c)][static_cast<std::size_t>(countOf(counts, c))]);
        columnLeft_[static_cast<std::size_t>(v)] -= 1;
        const double found = chance(counts - oneCard(c), v, number, stock);
        columnLeft_[static_cast<std::size_t>(v)] += 1;
        return found;
    }

    // The chance once the next card is turned, whichever it is.
    double turn(Counts counts, std::uint32_t number, int stock) {
        double sum = 0.0;
        for (int v = 0; v < kClasses; ++v) {
            const int left = unseen_.left(number, v);
            if (left == 0) {
                continue;
            }
            const double after =
                chance(counts, v, number - unseen_.radix[static_cast<std::size_t>(v)], stock - 1);
            if (mode_ == Mode::Exists) {
                if (after > 0.0) {
                    return 1.0;
                }
            } else {
                // Summed as whole weights and divided once, so a sure
                // position comes out at exactly 1 and a lost one at 0.
                sum += left * after;
            }
        }
        return mode_ == Mode::Exists ? 0.0 : sum / stock;
    }

  private:
    Key keyOf(Counts counts, int on, std::uint32_t number) const {
        if constexpr (std::is_same_v<Key, std::uint32_t>) {
            return narrowKey(counts, on, number, unseen_.all + 1);
        } else {
            return wideKey(counts, on, number);
        }
    }

    // A bound no order can beat: every column card but a joker needs a card
    // of a neighbouring value, or a joker, to lie on the foundation just
    // before it, and each card lies under one card at most. The candidates
    // are the column cards, the unseen ones and the foundation. Odd values
    // take even ones and even take odd, along a line of values, so a greedy
    // match (the lower neighbour first, which no later value can use) is a
    // best one; jokers stand in for what is left.
    bool everyCardHasOneBefore(int on, std::uint32_t number) const {
        std::array<int, kClasses + 1> have{};
        for (int v = 0; v < kClasses; ++v) {
            have[static_cast<std::size_t>(v)] = columnLeft_[static_cast<std::size_t>(v)];
        }
        for (int v = 0; v < kClasses; ++v) {
            have[static_cast<std::size_t>(v)] += unseen_.left(number, v);
        }
        have[static_cast<std::size_t>(on)] += 1;
        int jokers = have[kJokerClass];
        for (int v = 1; v <= 13; ++v) {
            int left = columnLeft_[static_cast<std::size_t>(v)];
            int& below = have[static_cast<std::size_t>(v - 1)];
            const int fromBelow = std::min(left, below);
            below -= fromBelow;
            left -= fromBelow;
            if (v < 13) {
                int& above = have[static_cast<std::size_t>(v) + 1];
                const int fromAbove = std::min(left, above);
                above -= fromAbove;
                left -= fromAbove;
            }
            jokers -= left;
            if (jokers < 0) {
                return false;
            }
        }
        return true;
    }

    Mode mode_;
    std::uint64_t maxNodes_;
    Stop& stop_;
    Array1<Array1<std::int32_t, kRowCount>, kColumnCount> value_{};
    Unseen unseen_;
    // Column cards left at the position being weighed, by class.
    std::array<int, kClasses> columnLeft_{};
    ExactMemo<Key> memo_;
    std::uint64_t nodes_ = 0;
    bool failed_ = false;
};

// Runs run(search) on a search of p with the narrowest key that holds it.
template <typename Run>
auto withSearch(const VisiblePosition& p, Mode mode, std::uint64_t maxNodes, Stop& stop,
                const Run& run) {
    if (narrowKeys(unseenOf(p))) {
        Search<std::uint32_t> search(p, mode, maxNodes, stop);
        return run(search);
    }
    Search<std::uint64_t> search(p, mode, maxNodes, stop);
    return run(search);
}

}  // namespace

ExactOdds exactOdds(const VisiblePosition& position, const std::vector<Move>& moves,
                    std::uint64_t maxNodes, Stop& stop) {
    return withSearch(position, Mode::Expect, maxNodes, stop, [&](auto& search) {
        const Counts counts = countsOf(position);
        const int stock = position.stockCount();
        ExactOdds odds;
        for (const Move& m : moves) {
            if (m.kind == Move::Kind::Column) {
                odds.chance.push_back(search.play(counts, m.column, search.allUnseen(), stock));
            } else {
                odds.chance.push_back(search.turn(counts, search.allUnseen(), stock));
            }
        }
        odds.nodes = search.nodes();
        odds.answered = !search.failed();
        return odds;
    });
}

std::optional<bool> someOrderClears(const VisiblePosition& position, std::uint64_t maxNodes,
                                    Stop& stop) {
    return withSearch(
        position, Mode::Exists, maxNodes, stop, [&](auto& search) -> std::optional<bool> {
            const double found =
                search.chance(countsOf(position), classOf(valueOfCard(position.foundation())),
                              search.allUnseen(), position.stockCount());
            if (search.failed()) {
                return std::nullopt;
            }
            return found > 0.0;
        });
}

}  // namespace game::fair_detail
