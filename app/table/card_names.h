#pragma once

#include <QString>

#include "cards/card_identity.h"

namespace app {

// A card as a screen reader says it: "Seven of hearts", "Joker". Empty for
// an identity that names no card.
QString cardName(cards::CardId card);

}  // namespace app
