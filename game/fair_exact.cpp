#include "game/fair_exact.h"

#include <algorithm>
#include <array>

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

// Positions weighed, by key: counts, foundation class and the unseen values
// left, packed; the chance found. Open addressing: the tables grow to what
// one hint weighs and go with it. Filled to three quarters before they grow:
// a hint may weigh 300,000 positions, and at half full the tables and their
// copy while growing came to 24 MB of the hint's peak, 12 MB now.
class Memo {
  public:
    Memo() : keys_(1024, kEmpty), values_(1024) {}

    const double* find(std::uint64_t key) const {
        for (std::size_t i = slotOf(key);; i = (i + 1) & (keys_.size() - 1)) {
            if (keys_[i] == key) {
                return &values_[i];
            }
            if (keys_[i] == kEmpty) {
                return nullptr;
            }
        }
    }

    void put(std::uint64_t key, double value) {
        if (4 * (size_ + 1) > 3 * keys_.size()) {
            grow();
        }
        std::size_t i = slotOf(key);
        while (keys_[i] != kEmpty && keys_[i] != key) {
            i = (i + 1) & (keys_.size() - 1);
        }
        size_ += keys_[i] == kEmpty ? 1 : 0;
        keys_[i] = key;
        values_[i] = value;
    }

  private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};

    std::size_t slotOf(std::uint64_t key) const {
        key ^= key >> 29;
        key *= 0xBF58476D1CE4E5B9ull;
        key ^= key >> 32;
        return static_cast<std::size_t>(key) & (keys_.size() - 1);
    }

    void grow() {
        std::vector<std::uint64_t> keys(keys_.size() * 2, kEmpty);
        std::vector<double> values(keys.size());
        keys.swap(keys_);
        values.swap(values_);
        size_ = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] != kEmpty) {
                put(keys[i], values[i]);
            }
        }
    }

    std::vector<std::uint64_t> keys_;
    std::vector<double> values_;
    std::size_t size_ = 0;
};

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

class Search {
  public:
    enum class Mode { Expect, Exists };

    Search(const VisiblePosition& p, Mode mode, std::uint64_t maxNodes, Stop& stop)
        : mode_(mode), maxNodes_(maxNodes), stop_(stop) {
        for (int c = 1; c <= kColumnCount; ++c) {
            const VisibleColumn& col = p.column(c);
            for (int r = 0; r < col.count; ++r) {
                const std::int32_t v = valueOfCard(col.cards[static_cast<std::size_t>(r)]);
                value_[static_cast<std::size_t>(c)][static_cast<std::size_t>(r) + 1] = v;
                columnLeft_[static_cast<std::size_t>(classOf(v))] += 1;
            }
        }
        for (const CardId card : p.unseen()) {
            unseen_.held[static_cast<std::size_t>(classOf(valueOfCard(card)))] += 1;
        }
        std::uint32_t radix = 1;
        for (int v = 0; v < kClasses; ++v) {
            const auto i = static_cast<std::size_t>(v);
            unseen_.radix[i] = radix;
            unseen_.all += radix * static_cast<std::uint32_t>(unseen_.held[i]);
            radix *= static_cast<std::uint32_t>(unseen_.held[i] + 1);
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
        // Counts take 21 bits, the class 4, the unseen number 19 at most.
        const std::uint64_t key = static_cast<std::uint64_t>(counts) |
                                  static_cast<std::uint64_t>(on) << 21 |
                                  static_cast<std::uint64_t>(number) << 25;
        if (const double* known = memo_.find(key)) {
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
    Memo memo_;
    std::uint64_t nodes_ = 0;
    bool failed_ = false;
};

}  // namespace

ExactOdds exactOdds(const VisiblePosition& position, const std::vector<Move>& moves,
                    std::uint64_t maxNodes, Stop& stop) {
    Search search(position, Search::Mode::Expect, maxNodes, stop);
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
}

std::optional<bool> someOrderClears(const VisiblePosition& position, std::uint64_t maxNodes,
                                    Stop& stop) {
    Search search(position, Search::Mode::Exists, maxNodes, stop);
    const double found =
        search.chance(countsOf(position), classOf(valueOfCard(position.foundation())),
                      search.allUnseen(), position.stockCount());
    if (search.failed()) {
        return std::nullopt;
    }
    return found > 0.0;
}

}  // namespace game::fair_detail
