// Why the most stock per (count vector, foundation card) is enough: with
// the same columns and the same foundation, more stock is never worse, since
// turning the extra cards at once reaches the position with less. With the
// columns fixed, the foundation is the card last played from some column
// (seven choices), the starting card, or a stock card: from the most stock S
// a count vector is reached with, every smaller stock count s is reached
// too, with Stock[s + 1] on the foundation. The points played follow from
// the counts alone.
//
// An entry (count vector, source) has one parent, the count vector with one
// more card in that column, so only the way it came is stored nowhere: the
// line finds it again by the same choice (the most stock, then the highest
// source, a turn only when it gets strictly more). A count vector whose most
// stock is no more than a clear already known keeps is not followed: below
// it nothing beats that clear, and nothing on the best line is lost.
#include "game/decision_search_sweep.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "game/value_bound.h"

namespace game {

using namespace solver_detail;

namespace {

constexpr std::int8_t kStart = 0;
constexpr std::int8_t kTurned = -1;
constexpr std::int8_t kNone = -1;
constexpr int kSources = BestStockSweep::kSources;
constexpr int kSourceBits = 3;
static_assert(kSources == 1 << kSourceBits, "a key packs a source in its low bits");

// A stored stock count as the int it stands for, -1 included.
constexpr int asInt(std::int8_t v) {
    return v;
}

int valueClass(std::int32_t value) {
    return value == cards::kJokerValue ? value_bound::kJoker : value;
}

// The largest of a record's eight stock counts.
int mostOf(const std::int8_t* st) {
#ifdef __SSE2__
    __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(st));
    v = _mm_max_epi16(_mm_srai_epi16(_mm_unpacklo_epi8(v, v), 8),
                      _mm_srli_si128(_mm_srai_epi16(_mm_unpacklo_epi8(v, v), 8), 8));
    v = _mm_max_epi16(v, _mm_srli_si128(v, 4));
    v = _mm_max_epi16(v, _mm_srli_si128(v, 2));
    return static_cast<std::int16_t>(_mm_cvtsi128_si32(v));
#else
    return *std::max_element(st, st + kSources);
#endif
}

#ifdef __SSE2__
// The largest of eight 16-bit lanes.
int widest(__m128i v) {
    v = _mm_max_epi16(v, _mm_srli_si128(v, 8));
    v = _mm_max_epi16(v, _mm_srli_si128(v, 4));
    v = _mm_max_epi16(v, _mm_srli_si128(v, 2));
    return static_cast<std::int16_t>(_mm_cvtsi128_si32(v));
}
#endif

// One bit per source a record holds stock for.
unsigned reachedOf(const std::int8_t* st) {
#ifdef __SSE2__
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(st));
    return static_cast<unsigned>(~_mm_movemask_epi8(v)) & 0xFFu;
#else
    unsigned reached = 0;
    for (int s = 0; s < kSources; ++s) {
        reached |= static_cast<unsigned>(st[s] >= 0) << s;
    }
    return reached;
#endif
}

// Whether no byte of the n at st is above most.
bool noneAbove(const std::int8_t* st, std::size_t n, int most) {
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i bar = _mm_set1_epi8(static_cast<char>(most));
    __m128i any = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        any = _mm_or_si128(
            any, _mm_cmpgt_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(st + i)), bar));
    }
    if (_mm_movemask_epi8(any) != 0) {
        return false;
    }
#endif
    for (; i < n; ++i) {
        if (st[i] > most) {
            return false;
        }
    }
    return true;
}

}  // namespace

StateBudget::StateBudget(std::uint64_t maxStates,
                         std::function<bool(std::uint64_t visited)> cancelled, std::uint64_t every)
    : maxStates_(maxStates),
      question_(std::move(cancelled)),
      every_(every),
      checkAt_(question_ ? 0 : maxStates) {}

bool StateBudget::check(std::uint64_t states) {
    if (states > maxStates_) {
        return false;
    }
    if (question_(states - 1)) {
        cancelled_ = true;
        return false;
    }
    checkAt_ = std::min(maxStates_, states - 1 + every_);
    return true;
}

void BestStockSweep::prepare(const Hand& hand) {
    hand_ = &hand;
    std::size_t p = 1;
    startIndex_ = 0;
    for (int c = 1; c <= kColumnCount; ++c) {
        place_[static_cast<std::size_t>(c)] = p;
        startIndex_ += p * static_cast<std::size_t>(countOf(hand.start, c));
        p *= kRowCount + 1;
    }
    // Kept from hand to hand: no allocation per hand, one pass of stores.
    const std::size_t size = (startIndex_ + 1) * kSources;
    if (stock_.size() < size) {
        stock_.resize(size);
    }
    std::memset(stock_.data(), kNone, size);
    for (int c = 1; c <= kColumnCount; ++c) {
        for (int r = 1; r <= kRowCount; ++r) {
            cls_[c][static_cast<std::size_t>(r)] = valueClass(hand.value[c][r]);
        }
        cls_[c][kRowCount + 1] = 0;
    }
    startClass_ = valueClass(hand.foundation);
    for (int v = 0; v < value_bound::kClasses; ++v) {
        const std::int32_t value = v == value_bound::kJoker ? cards::kJokerValue : v;
        std::int8_t last = kNone;
        for (int s = 0; s <= kStockSize; ++s) {
            turnedFor_[static_cast<std::size_t>(v)][static_cast<std::size_t>(s)] = last;
            if (s < hand.stock && canPlay(value, hand.stockValue[s + 1])) {
                last = static_cast<std::int8_t>(s);
            }
        }
    }
}

inline BestStockSweep::Keys BestStockSweep::keysOf(const std::int8_t* st,
                                                   const std::array<int, kSources>& lying) {
    Keys k;
    std::memset(k.byClass.data(), 0xFF, sizeof k.byClass);
    // Only the sources reached: most records have a few.
    for (unsigned reached = reachedOf(st); reached != 0; reached &= reached - 1) {
        const int s = std::countr_zero(reached);
        const int key = st[s] * kSources + s;
        int& slot = k.byClass[static_cast<std::size_t>(lying[static_cast<std::size_t>(s)]) + 1];
        slot = std::max(slot, key);
        k.any = std::max(k.any, key);
    }
    return k;
}

std::pair<int, int> BestStockSweep::pick(const Keys& k, int most, int x) const {
    // A joker plays on anything; else a neighbour or a joker.
    const int key = x == value_bound::kJoker ? k.any
                                             : std::max({k.byClass[static_cast<std::size_t>(x)],
                                                         k.byClass[static_cast<std::size_t>(x) + 2],
                                                         k.byClass[value_bound::kJoker + 1]});
    const int turned =
        asInt(turnedFor_[static_cast<std::size_t>(x)][static_cast<std::size_t>(most)]);
    if (key >= 0 && key / kSources > turned) {
        return {key / kSources, key % kSources};
    }
    return {turned, kTurned};
}

bool BestStockSweep::run(const Hand& hand, std::int32_t floor, StateBudget& budget,
                         std::uint64_t& states) {
    prepare(hand);
    best_ = floor;
    found_ = false;
    bestIndex_ = 0;
    anyLine_ = floor < kClearBase;
    if (!anyLine_ && floor - kClearBase >= hand.stock) {
        return true;
    }
    stock_[startIndex_ * kSources + kStart] = static_cast<std::int8_t>(hand.stock);
    // Kept in step with the counts as they change: each column's count,
    // the class of its bottom card and of the card last played from it
    // (the source's card), and the column points played.
    Array1<int, kColumnCount> start{};
    Array1<int, kColumnCount> count{};
    std::array<int, kSources> bottom{};
    std::array<int, kSources> lying{};
    lying[kStart] = startClass_;
    std::array<std::int16_t, kSources> lying16{};
    lying16[kStart] = static_cast<std::int16_t>(startClass_);
    const auto sync = [&](int c) {
        const auto k = static_cast<std::size_t>(count[c]);
        bottom[static_cast<std::size_t>(c)] = cls_[c][k];
        lying[static_cast<std::size_t>(c)] = cls_[c][k + 1];
        lying16[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(cls_[c][k + 1]);
    };
    for (int c = 1; c <= kColumnCount; ++c) {
        start[c] = countOf(hand.start, c);
        count[c] = start[c];
        sync(c);
    }
    std::int32_t points = 0;
    // Downwards through the numbers meets every parent before its children.
    std::size_t index = startIndex_;
    // Below this a record is not followed (nothing beats the floor from
    // it): the walk passes whole groups of such records at once.
    const int passed = anyLine_ ? kNone : floor - kClearBase;
    for (;;) {
        const std::int8_t* st = &stock_[index * kSources];
        // At the start's counts of columns 1 and 2, the records below with
        // the same counts of the others lie from low to here.
        std::size_t low = index;
        if (count[1] == start[1] && count[2] == start[2]) {
            low -=
                static_cast<std::size_t>(start[1]) + place_[2] * static_cast<std::size_t>(start[2]);
        }
        if (low != index &&
            noneAbove(&stock_[low * kSources], (index - low + 1) * kSources, passed)) {
            // None is followed: on to where columns 1 and 2 are played out.
            points += hand.abovePoints[1][static_cast<std::size_t>(start[1])] +
                      hand.abovePoints[2][static_cast<std::size_t>(start[2])];
            count[1] = 0;
            count[2] = 0;
            sync(1);
            sync(2);
            index = low;
        } else if (const int most = mostOf(st);
                   // Lines that keep no more stock than the floor cannot beat it.
                   most != kNone && kClearBase + most > best_) {
            if (!budget.take(states)) {
                return false;
            }
            if (index == 0) {
                best_ = kClearBase + most;
                found_ = true;
                bestIndex_ = 0;
            } else if (anyLine_ && points > best_) {
                best_ = points;
                bestIndex_ = index;
                found_ = true;
            }
#ifdef __SSE2__
            // Per source its key (8 stock + source, below 0 when unreached)
            // and its card's class, one 16-bit lane each.
            const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(st));
            const __m128i keys = _mm_add_epi16(
                _mm_slli_epi16(_mm_srai_epi16(_mm_unpacklo_epi8(raw, raw), 8), kSourceBits),
                _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
            const __m128i classes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(lying16.data()));
            const __m128i jokers = _mm_cmpeq_epi16(classes, _mm_set1_epi16(value_bound::kJoker));
            const int anyKey = widest(keys);
            for (int c = 1; c <= kColumnCount; ++c) {
                if (count[c] == 0) {
                    continue;
                }
                const int x = bottom[static_cast<std::size_t>(c)];
                int key = anyKey;
                if (x != value_bound::kJoker) {
                    const __m128i on = _mm_or_si128(
                        _mm_or_si128(
                            _mm_cmpeq_epi16(classes, _mm_set1_epi16(static_cast<short>(x - 1))),
                            _mm_cmpeq_epi16(classes, _mm_set1_epi16(static_cast<short>(x + 1)))),
                        jokers);
                    key = widest(_mm_or_si128(_mm_and_si128(on, keys),
                                              _mm_andnot_si128(on, _mm_set1_epi16(-1))));
                }
#else
            const Keys k = keysOf(st, lying);
            for (int c = 1; c <= kColumnCount; ++c) {
                if (count[c] == 0) {
                    continue;
                }
                const int x = bottom[static_cast<std::size_t>(c)];
                const int key = x == value_bound::kJoker
                                    ? k.any
                                    : std::max({k.byClass[static_cast<std::size_t>(x)],
                                                k.byClass[static_cast<std::size_t>(x) + 2],
                                                k.byClass[value_bound::kJoker + 1]});
#endif
                // A negative key shifts to -1, below any turn.
                const int stock = std::max<int>(
                    key >> kSourceBits,
                    turnedFor_[static_cast<std::size_t>(x)][static_cast<std::size_t>(most)]);
                // The child's entry for c has this one parent: a plain store,
                // with no read of what is blank anyway.
                stock_[(index - place_[static_cast<std::size_t>(c)]) * kSources +
                       static_cast<std::size_t>(c)] = static_cast<std::int8_t>(stock);
            }
        }
        // The next lower count vector under the start, as an odometer.
        int c = 1;
        while (c <= kColumnCount && count[c] == 0) {
            count[c] = start[c];
            sync(c);
            index += place_[static_cast<std::size_t>(c)] * static_cast<std::size_t>(start[c]);
            points -= hand.abovePoints[c][static_cast<std::size_t>(start[c])];
            ++c;
        }
        if (c > kColumnCount) {
            return true;
        }
        points += hand.points[c][count[c]];
        --count[c];
        sync(c);
        index -= place_[static_cast<std::size_t>(c)];
    }
}

int BestStockSweep::mostAt(std::size_t index, int* source) const {
    int most = kNone;
    for (int s = 0; s < kSources; ++s) {
        const int v = asInt(stock_[index * kSources + static_cast<std::size_t>(s)]);
        if (v > most) {
            most = v;
            *source = s;
        }
    }
    return most;
}

std::vector<int> BestStockSweep::line() const {
    if (!found_) {
        return {};
    }
    std::size_t n = bestIndex_;
    Counts counts = 0;
    for (int c = kColumnCount; c >= 1; --c) {
        counts = counts << kCountBits |
                 static_cast<Counts>(n / place_[static_cast<std::size_t>(c)] % (kRowCount + 1));
    }
    int source = 0;
    int stock = mostAt(n, &source);
    std::vector<int> reversed;
    while (source != kStart) {
        reversed.push_back(source);
        const int x = cls_[source][static_cast<std::size_t>(countOf(counts, source)) + 1];
        n += place_[static_cast<std::size_t>(source)];
        counts += oneCard(source);
        // Where the parent's play came from, found again as the walk found it.
        int parentSource = 0;
        const int parentMost = mostAt(n, &parentSource);
        std::array<int, kSources> lying{};
        lying[kStart] = startClass_;
        for (int c = 1; c <= kColumnCount; ++c) {
            lying[static_cast<std::size_t>(c)] =
                cls_[c][static_cast<std::size_t>(countOf(counts, c)) + 1];
        }
        const int from = pick(keysOf(&stock_[n * kSources], lying), parentMost, x).second;
        if (from == kTurned) {
            reversed.insert(reversed.end(), static_cast<std::size_t>(parentMost - stock), 0);
            source = parentSource;
            stock = parentMost;
        } else {
            source = from;
        }
    }
    reversed.insert(reversed.end(), static_cast<std::size_t>(hand_->stock - stock), 0);
    return {reversed.rbegin(), reversed.rend()};
}

}  // namespace game
