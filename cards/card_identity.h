#pragma once

#include <cstdint>

namespace cards {

// A card identity names one card: 1..52 the standard pack, 110..112 the three
// jokers, 0 no card. Within the pack, suits run clubs, diamonds, hearts,
// spades, each ace to king: identity = 13 * suit + rank.
using CardId = std::int32_t;

inline constexpr CardId kFirstJoker = 110;
inline constexpr CardId kLastJoker = 112;
inline constexpr std::int32_t kJokerValue = 99;
inline constexpr int kCardCount = 55;
// The back design the table's face-down cards show.
inline constexpr std::int32_t kTableBack = 3;

enum class Suit { Clubs = 0, Diamonds = 1, Hearts = 2, Spades = 3 };

constexpr bool isPackCard(CardId card) {
    return card >= 1 && card <= 52;
}
constexpr bool isJoker(CardId card) {
    return card >= kFirstJoker && card <= kLastJoker;
}
constexpr bool isValidCard(CardId card) {
    return isPackCard(card) || isJoker(card);
}

// Rank 1 (ace) .. 13 (king) for a pack card; 0 otherwise.
constexpr int rankOf(CardId card) {
    return isPackCard(card) ? (card - 1) % 13 + 1 : 0;
}

// Only meaningful for pack cards.
constexpr Suit suitOf(CardId card) {
    return static_cast<Suit>(isPackCard(card) ? (card - 1) / 13 : 0);
}

// 0..2 for the jokers, -1 otherwise.
constexpr int jokerIndex(CardId card) {
    return isJoker(card) ? card - kFirstJoker : -1;
}

constexpr CardId packCard(Suit suit, int rank) {
    return 13 * static_cast<int>(suit) + rank;
}

// Dense index 0..54 over all valid identities, -1 for anything else.
constexpr int slotOf(CardId card) {
    if (isPackCard(card)) {
        return card - 1;
    }
    if (isJoker(card)) {
        return 52 + (card - kFirstJoker);
    }
    return -1;
}

}  // namespace cards
