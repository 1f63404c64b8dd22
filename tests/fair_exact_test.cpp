// The exact late play's memory gives back every chance put in it, exactly,
// across its growth and for keys at both ends of their range; and the search
// agrees with a plain weighing by card values whichever width its keys take.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/fair_exact.h"
#include "game/fair_exact_key.h"
#include "game/fair_exact_memo.h"
#include "game/fair_work.h"

namespace {

using game::CardId;
using game::fair_detail::ExactMemo;

template <typename Key>
class ExactMemoTest : public ::testing::Test {};

using KeyTypes = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(ExactMemoTest, KeyTypes);

// Chances as the search finds them: mostly 0, some 1, a few in between.
double someChance(std::mt19937_64& random) {
    const auto roll = random() % 10;
    return roll < 6 ? 0.0 : roll < 8 ? 1.0 : static_cast<double>(random() % 1000 + 1) / 1001.0;
}

TYPED_TEST(ExactMemoTest, GivesBackEveryChanceAcrossGrowth) {
    using Key = TypeParam;
    const std::uint64_t keys = ExactMemo<Key>::kKeys;
    std::mt19937_64 random(7);
    ExactMemo<Key> memo;
    std::unordered_map<std::uint64_t, double> expected;
    // The ends of the range, then keys spread over it, then a dense run
    // (packed keys of one search sit close together).
    std::vector<std::uint64_t> order{0, 1, keys - 1, keys - 2};
    for (int i = 0; i < 30'000; ++i) {
        order.push_back(random() % keys);
    }
    for (std::uint64_t k = 1'000; k < 21'000; ++k) {
        order.push_back(k);
    }
    for (const std::uint64_t k : order) {
        const double chance = someChance(random);
        memo.put(static_cast<Key>(k), chance);
        expected[k] = chance;
    }
    EXPECT_EQ(memo.size(), expected.size());
    for (const auto& [k, chance] : expected) {
        const std::optional<double> found = memo.find(static_cast<Key>(k));
        ASSERT_TRUE(found.has_value()) << k;
        EXPECT_EQ(*found, chance) << k;
    }
    for (int i = 0; i < 2'000; ++i) {
        const std::uint64_t k = random() % keys;
        if (expected.count(k) == 0) {
            EXPECT_FALSE(memo.find(static_cast<Key>(k)).has_value()) << k;
        }
    }
}

TYPED_TEST(ExactMemoTest, PuttingAgainReplacesTheChance) {
    using Key = TypeParam;
    const Key top = static_cast<Key>(ExactMemo<Key>::kKeys - 1);
    // Each key goes through the changes a chance can make: from 0 to other,
    // other to 0, one to another, and back.
    const std::vector<double> steps{0.0, 0.25, 0.0, 1.0, 0.5, 0.0, 0.75};
    ExactMemo<Key> memo;
    for (const double chance : steps) {
        for (Key k = 0; k < 3'000; ++k) {
            memo.put(k, chance);
        }
        memo.put(top, chance);
        for (Key k = 0; k < 3'000; ++k) {
            ASSERT_EQ(memo.find(k), std::optional<double>(chance)) << k;
        }
        EXPECT_EQ(memo.find(top), std::optional<double>(chance));
        EXPECT_EQ(memo.size(), 3'001u);
    }
}

TYPED_TEST(ExactMemoTest, TakesMoreKeysThanItWasToldOf) {
    using Key = TypeParam;
    // Told of 1,700 (a table of 2,048 would take them at seven eighths
    // full), it is given three times as many.
    const auto chanceOf = [](int k) { return k % 3 == 0 ? 0.0 : 1.0 / (k + 1); };
    ExactMemo<Key> memo(1'700);
    for (int k = 0; k < 5'100; ++k) {
        memo.put(static_cast<Key>(k * Key{7'919}), chanceOf(k));
    }
    EXPECT_EQ(memo.size(), 5'100u);
    for (int k = 0; k < 5'100; ++k) {
        ASSERT_EQ(memo.find(static_cast<Key>(k * Key{7'919})), std::optional<double>(chanceOf(k)))
            << k;
    }
}

// Every column count from 0 to 5.
std::vector<game::solver_detail::Counts> everyCounts() {
    std::vector<game::solver_detail::Counts> all{0};
    for (int c = 1; c <= game::kColumnCount; ++c) {
        std::vector<game::solver_detail::Counts> more;
        for (const game::solver_detail::Counts counts : all) {
            for (int n = 0; n <= game::kRowCount; ++n) {
                more.push_back(counts + static_cast<game::solver_detail::Counts>(n) *
                                            game::solver_detail::oneCard(c));
            }
        }
        all = std::move(more);
    }
    return all;
}

TEST(FairExactKeyTest, NarrowKeysNameEveryPositionApart) {
    using game::fair_detail::narrowKey;
    constexpr int kClasses = 15;
    // Eight unseen cards make at most 2^8 numbers: the exact search's stock
    // is always keyed narrow.
    ASSERT_TRUE(game::fair_detail::keysFitNarrow(kClasses, 256));
    std::uint32_t numbers = 256;
    while (game::fair_detail::keysFitNarrow(kClasses, numbers + 1)) {
        ++numbers;
    }
    // The counts apart, below the class and number.
    std::vector<std::uint32_t> keys;
    for (const game::solver_detail::Counts counts : everyCounts()) {
        keys.push_back(narrowKey(counts, 0, 0, numbers));
        ASSERT_LT(keys.back(), 1u << game::fair_detail::kNarrowCountBits) << counts;
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::unique(keys.begin(), keys.end()), keys.end());
    // Class and number apart, above the counts, and with the fullest counts
    // still a key the memory takes.
    const game::solver_detail::Counts full = everyCounts().back();
    std::vector<std::uint32_t> above;
    for (int on = 0; on < kClasses; ++on) {
        for (std::uint32_t number = 0; number < numbers; ++number) {
            above.push_back(narrowKey(0, on, number, numbers));
            ASSERT_EQ(above.back() & ((1u << game::fair_detail::kNarrowCountBits) - 1), 0u);
            ASSERT_EQ(narrowKey(full, on, number, numbers),
                      above.back() | narrowKey(full, 0, 0, numbers));
            ASSERT_LT(narrowKey(full, on, number, numbers), ExactMemo<std::uint32_t>::kKeys);
        }
    }
    std::sort(above.begin(), above.end());
    EXPECT_EQ(std::unique(above.begin(), above.end()), above.end());
}

TEST(FairExactKeyTest, WideKeysFitTheirMemory) {
    const game::solver_detail::Counts full = everyCounts().back();
    EXPECT_LT(game::fair_detail::wideKey(full, 14, UINT32_MAX), ExactMemo<std::uint64_t>::kKeys);
}

// The plain weighing: by card values, every unseen value turned next in
// proportion to its cards, every choice the best one, no bound.
class Weighing {
  public:
    explicit Weighing(const game::VisiblePosition& p) {
        for (int c = 1; c <= game::kColumnCount; ++c) {
            const game::VisibleColumn& col = p.column(c);
            for (int r = 0; r < col.count; ++r) {
                columns_[static_cast<std::size_t>(c - 1)].push_back(
                    game::fair_detail::valueOfCard(col.cards[static_cast<std::size_t>(r)]));
            }
        }
    }

    using Counts = std::array<int, game::kColumnCount>;
    using Unseen = std::vector<std::int32_t>;  // the unseen values, sorted

    double best(const Counts& counts, std::int32_t on, const Unseen& unseen) {
        std::string key(counts.begin(), counts.end());
        key += static_cast<char>(on);
        key.append(unseen.begin(), unseen.end());
        const auto known = memo_.find(key);
        if (known != memo_.end()) {
            return known->second;
        }
        bool cleared = true;
        double best = 0.0;
        for (std::size_t c = 0; c < counts.size(); ++c) {
            cleared = cleared && counts[c] == 0;
            if (counts[c] > 0 &&
                game::canPlay(columns_[c][static_cast<std::size_t>(counts[c] - 1)], on)) {
                best = std::max(best, play(counts, static_cast<int>(c) + 1, unseen));
            }
        }
        if (cleared) {
            best = 1.0;
        } else if (!unseen.empty()) {
            best = std::max(best, turn(counts, unseen));
        }
        memo_.emplace(std::move(key), best);
        return best;
    }

    double play(Counts counts, int column, const Unseen& unseen) {
        const auto c = static_cast<std::size_t>(column - 1);
        counts[c] -= 1;
        return best(counts, columns_[c][static_cast<std::size_t>(counts[c])], unseen);
    }

    double turn(const Counts& counts, const Unseen& unseen) {
        double sum = 0.0;
        for (auto first = unseen.begin(); first != unseen.end();) {
            const auto last = std::upper_bound(first, unseen.end(), *first);
            Unseen after(unseen.begin(), first);
            after.insert(after.end(), first + 1, unseen.end());
            sum += static_cast<double>(last - first) * best(counts, *first, after);
            first = last;
        }
        return sum / static_cast<double>(unseen.size());
    }

  private:
    std::array<std::vector<std::int32_t>, game::kColumnCount> columns_;
    std::unordered_map<std::string, double> memo_;
};

std::vector<CardId> suitsOf(std::initializer_list<cards::Suit> suits) {
    std::vector<CardId> deck;
    for (const cards::Suit suit : suits) {
        for (int rank = 1; rank <= 13; ++rank) {
            deck.push_back(cards::packCard(suit, rank));
        }
    }
    deck.push_back(cards::kFirstJoker);
    return deck;
}

// Small hands: a few column cards from two suits, the stock from two other
// suits (values repeat: with those few mixes of unseen values the search
// keys positions narrow) or from one (all values differ: past eight cards
// it keys them wide).
std::vector<game::VisiblePosition> smallHands() {
    std::mt19937 random(20270102);
    std::vector<CardId> table = suitsOf({cards::Suit::Clubs, cards::Suit::Spades});
    std::vector<CardId> repeats = suitsOf({cards::Suit::Diamonds, cards::Suit::Hearts});
    std::vector<CardId> distinct = suitsOf({cards::Suit::Hearts});
    std::vector<game::VisiblePosition> hands;
    for (int stock = 3; stock <= 10; ++stock) {
        for (std::vector<CardId>* stockCards : {&repeats, &distinct}) {
            for (int i = 0; i < 3; ++i) {
                std::shuffle(table.begin(), table.end(), random);
                std::shuffle(stockCards->begin(), stockCards->end(), random);
                std::array<game::VisibleColumn, game::kColumnCount> columns{};
                std::size_t next = 0;
                for (game::VisibleColumn& col : columns) {
                    col.count = static_cast<int>(random() % 3);
                    for (int r = 0; r < col.count; ++r) {
                        col.cards[static_cast<std::size_t>(r)] = table[next++];
                    }
                }
                hands.push_back(game::visibleFrom(
                    columns, table[next],
                    std::span<const CardId>(stockCards->data(), static_cast<std::size_t>(stock))));
            }
        }
    }
    return hands;
}

TEST(FairExactTest, AgreesWithAPlainWeighing) {
    const std::function<bool()> never;
    int sure = 0;
    int lost = 0;
    int between = 0;
    int fewValues = 0;
    int manyValues = 0;
    for (const game::VisiblePosition& p : smallHands()) {
        game::fair_detail::Stop stop(never);
        const std::vector<game::Move> moves = game::fair_detail::legalMoves(p);
        const game::fair_detail::ExactOdds odds =
            game::fair_detail::exactOdds(p, moves, UINT64_MAX, stop);
        ASSERT_TRUE(odds.answered);
        ASSERT_EQ(odds.chance.size(), moves.size());
        Weighing weighing(p);
        Weighing::Counts counts{};
        Weighing::Unseen unseen;
        for (int c = 1; c <= game::kColumnCount; ++c) {
            counts[static_cast<std::size_t>(c - 1)] = p.column(c).count;
        }
        for (const CardId card : p.unseen()) {
            unseen.push_back(game::fair_detail::valueOfCard(card));
        }
        std::sort(unseen.begin(), unseen.end());
        // The unseen stock's mixes: under 2^8 the keys are narrow, past
        // 2^9 wide.
        std::uint64_t mixes = 1;
        for (auto first = unseen.begin(); first != unseen.end();) {
            const auto last = std::upper_bound(first, unseen.end(), *first);
            mixes *= static_cast<std::uint64_t>(last - first) + 1;
            first = last;
        }
        fewValues += mixes <= 256 ? 1 : 0;
        manyValues += mixes >= 512 ? 1 : 0;
        double best = 0.0;
        for (std::size_t m = 0; m < moves.size(); ++m) {
            const double expected = moves[m].kind == game::Move::Kind::Column
                                        ? weighing.play(counts, moves[m].column, unseen)
                                        : weighing.turn(counts, unseen);
            EXPECT_NEAR(odds.chance[m], expected, 1e-12);
            best = std::max(best, expected);
        }
        const std::optional<bool> clears = game::fair_detail::someOrderClears(p, UINT64_MAX, stop);
        ASSERT_TRUE(clears.has_value());
        EXPECT_EQ(*clears, best > 0.0);
        (best > 1.0 - 1e-12 ? sure : best < 1e-12 ? lost : between) += 1;
    }
    // Each kind of answer was put to the test.
    EXPECT_GT(sure, 2);
    EXPECT_GT(lost, 2);
    EXPECT_GT(between, 2);
    EXPECT_GT(fewValues, 5);
    EXPECT_GT(manyValues, 5);
}

}  // namespace
