/*
 * Turns a card identity into English words by looking up its rank and suit in two fixed tables.
 */
#include "app/table/card_names.h"

#include <array>

namespace app {

QString cardName(cards::CardId card) {
    if (cards::isJoker(card)) {
        return QStringLiteral("Joker");
    }
    // Must come before the lookups, which index the tables with no bounds check.
    if (!cards::isPackCard(card)) {
        return {};
    }
    // The empty entry 0 lets a rank serve as the index: 1 is Ace, 13 is King.
    static const std::array<const char*, 14> kRanks = {"",     "Ace",  "Two",   "Three", "Four",
                                                       "Five", "Six",  "Seven", "Eight", "Nine",
                                                       "Ten",  "Jack", "Queen", "King"};
    static const std::array<const char*, 4> kSuits = {"clubs", "diamonds", "hearts", "spades"};
    return QStringLiteral("%1 of %2")
        .arg(QLatin1String(kRanks[static_cast<std::size_t>(cards::rankOf(card))]),
             QLatin1String(kSuits[static_cast<std::size_t>(cards::suitOf(card))]));
}

}  // namespace app
