#pragma once

// What the exact search knows of the positions it has weighed: the chance
// found for each, by key. Internal to the fair hint.
//
// Most positions weighed are lost (in the searches that fill the memory,
// commonly nine in ten have chance 0, seldom fewer than half), and where the
// exact search runs a key takes 31 bits. So a slot is one word: the key,
// with its top bit set when the chance is not 0; those chances are kept
// apart, by key, in a second table. At a hint's largest (300,000 positions)
// the words take 2 MiB, 3 MiB while growing, and the chances mostly under
// 1 MiB, now and then 3, where key and chance side by side took 8 MiB,
// 12 MiB while growing.
// Open addressing, each table filled to three quarters before it doubles.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace game::fair_detail {

template <typename Key>
class ExactMemo {
    static_assert(std::is_unsigned_v<Key>);

  public:
    // Keys are 0..kKeys-1.
    static constexpr std::uint64_t kKeys =
        (std::uint64_t{1} << (std::numeric_limits<Key>::digits - 1)) - 1;

    // most: the keys it will be given at most. A table that can take them
    // all at seven eighths full stops growing: a proof of 200,000 positions
    // then keeps to 2^18 slots rather than doubling for its last few.
    explicit ExactMemo(std::uint64_t most = std::numeric_limits<std::uint64_t>::max())
        : most_(most),
          slots_(kFirstSize, kFree),
          chanceKeys_(kFirstSize, kFree),
          chances_(kFirstSize) {}

    std::optional<double> find(Key key) const {
        const std::size_t h = hashOf(key);
        const Key word = slots_[slotOf(slots_, key, h)];
        if (word == kFree) {
            return std::nullopt;
        }
        if ((word & kNotZero) == 0) {
            return 0.0;
        }
        return chances_[slotOf(chanceKeys_, key, h)];
    }

    void put(Key key, double chance) {
        const std::size_t h = hashOf(key);
        std::size_t i = slotOf(slots_, key, h);
        if (slots_[i] == kFree) {
            if (mustGrow(size_, slots_.size())) {
                grow(slots_, nullptr);
                i = slotOf(slots_, key, h);
            }
            ++size_;
        }
        slots_[i] = chance == 0.0 ? key : key | kNotZero;
        if (chance == 0.0) {
            return;  // a chance left behind in the other table is never read
        }
        std::size_t j = slotOf(chanceKeys_, key, h);
        if (chanceKeys_[j] == kFree) {
            if (mustGrow(chanceCount_, chanceKeys_.size())) {
                grow(chanceKeys_, &chances_);
                j = slotOf(chanceKeys_, key, h);
            }
            ++chanceCount_;
        }
        chanceKeys_[j] = key;
        chances_[j] = chance;
    }

    std::size_t size() const { return size_; }

  private:
    static constexpr std::size_t kFirstSize = 1024;
    static constexpr Key kFree = std::numeric_limits<Key>::max();
    static constexpr Key kNotZero = Key{1} << (std::numeric_limits<Key>::digits - 1);

    // Whether a table of size slots holding count keys must double to take
    // one more: past three quarters full, or past seven eighths when the
    // most keys it will be given fit there.
    bool mustGrow(std::size_t count, std::size_t size) const {
        const std::size_t limit = most_ <= size / 8 * 7 ? size / 8 * 7 : size / 4 * 3;
        return count + 1 > limit;
    }

    static std::size_t hashOf(Key key) {
        std::uint64_t h = key;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<std::size_t>(h);
    }

    // Where key (of hash h) is in table, else the free slot where it would go.
    static std::size_t slotOf(const std::vector<Key>& table, Key key, std::size_t h) {
        const std::size_t last = table.size() - 1;
        for (std::size_t i = h & last;; i = (i + 1) & last) {
            if (table[i] == kFree || (table[i] & ~kNotZero) == key) {
                return i;
            }
        }
    }

    // Doubles table, moving the chances beside it too when there are any.
    static void grow(std::vector<Key>& table, std::vector<double>* chances) {
        std::vector<Key> old(table.size() * 2, kFree);
        old.swap(table);
        std::vector<double> oldChances;
        if (chances != nullptr) {
            oldChances.assign(table.size(), 0.0);
            oldChances.swap(*chances);
        }
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (old[i] != kFree) {
                const Key key = old[i] & ~kNotZero;
                const std::size_t j = slotOf(table, key, hashOf(key));
                table[j] = old[i];
                if (chances != nullptr) {
                    (*chances)[j] = oldChances[i];
                }
            }
        }
    }

    std::uint64_t most_;
    std::vector<Key> slots_;  // key, with kNotZero when its chance is not 0
    std::vector<Key> chanceKeys_;
    std::vector<double> chances_;  // beside chanceKeys_
    std::size_t size_ = 0;
    std::size_t chanceCount_ = 0;
};

}  // namespace game::fair_detail
