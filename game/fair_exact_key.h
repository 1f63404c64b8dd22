#pragma once

// How the exact search names a position in its memory: the column counts,
// the foundation's class (0..classes-1) and the unseen number (0..numbers-1)
// as one number. Internal to the fair hint.
//
// Narrow keys take 31 bits, for when classes * numbers is below 2^12 (as at
// the stock where the exact search runs): three columns' counts (0..5 each)
// to a byte, twice, the last column in 3 bits, then class and number as one
// number above them. Wide keys take the counts as they are, 4 bits of class
// and the number, 57 bits at most.

#include <array>
#include <cstdint>

#include "game/solver_hand.h"
#include "game/table.h"

namespace game::fair_detail {

inline constexpr int kNarrowCountBits = 19;

constexpr bool keysFitNarrow(std::uint64_t classes, std::uint64_t numbers) {
    return classes * numbers < (std::uint64_t{1} << (31 - kNarrowCountBits));
}

namespace key_detail {

// Three columns' counts (9 bits of Counts) as one number below 216.
inline constexpr std::array<std::uint8_t, 512> kThreeCounts = [] {
    std::array<std::uint8_t, 512> three{};
    for (std::size_t i = 0; i < three.size(); ++i) {
        const std::size_t a = i & 7;
        const std::size_t b = i >> 3 & 7;
        const std::size_t c = i >> 6;
        three[i] = a <= kRowCount && b <= kRowCount && c <= kRowCount
                       ? static_cast<std::uint8_t>(a + 6 * b + 36 * c)
                       : 0;
    }
    return three;
}();

}  // namespace key_detail

inline std::uint32_t narrowKey(solver_detail::Counts counts, int on, std::uint32_t number,
                               std::uint32_t numbers) {
    return std::uint32_t{key_detail::kThreeCounts[counts & 511]} |
           std::uint32_t{key_detail::kThreeCounts[counts >> 9 & 511]} << 8 | (counts >> 18) << 16 |
           (static_cast<std::uint32_t>(on) * numbers + number) << kNarrowCountBits;
}

inline std::uint64_t wideKey(solver_detail::Counts counts, int on, std::uint32_t number) {
    return std::uint64_t{counts} | static_cast<std::uint64_t>(on) << 21 |
           std::uint64_t{number} << 25;
}

}  // namespace game::fair_detail
