#pragma once

// A game on the table written down whole, so that a program ended by the
// desktop (a signal, a logout) can lay it out again at the next start of the
// same player, exactly as it stood: the cards, the score, what Undo and Redo
// would do, the deal's number, practice or recorded play.
//
// The text, one item a line, every item once and in this order:
//   brindlow kept game 1
//   player ALICE                the name, escaped (escapeName); no word when empty
//   deal 4711                   the seed of the hand on the table
//   play recorded               or: play practice
//   hands-cleared 2             hands cleared since the game's first deal
//   dealt-score 231             the score this hand was dealt with
//   score 240
//   moves 3:7H S:9C 3:8D        History[2..HistoryTop]: column:card, S:card a stock turn
//   redo 5:9S                   the undone moves Redo plays, the next first
//   undo 1
//   deck 7C 5H ... X2           the 55 cards as the deal's shuffle left them
//   columns 4 5 5 5 5 5 5       each column's Count
//   stock 18
//   foundation 8D
//   cards-left 34
// A card is a rank (A 2 .. 9 T J Q K) and a suit (C D H S), the jokers
// X1 X2 X3. Everything after "deal" up to "undo" decides the table; the
// rest states it again, so an edited or damaged file is caught.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/table.h"

namespace game {

class Game;

struct KeptGame {
    std::string player;           // the name signed in, as the records hold it
    std::uint32_t deal = 0;       // Game::lastSeed()
    std::int32_t dealtScore = 0;  // Game::handDealt().Score
    Table table;                  // at rest: not gathering, KeepScore false
    bool practice = false;
    // Since the game's first deal: Game/New, "Deal Again?", a chosen deal
    // and the program's first deal start at 0; a cleared hand adds one;
    // Restart Deal keeps it. Bounds the score a kept file may claim.
    std::int32_t handsCleared = 0;
};

// The most a hand can add to the score: its 35 column cards at their best,
// the bonus and a full stock. No undo ever adds anything.
std::int32_t mostPointsPerHand();
// No kept score may lie beyond this either way, so play that goes on from
// one cannot overflow.
inline constexpr std::int32_t kKeptScoreLimit = 1'000'000'000;

// The game as it stands; nullopt before the first deal (nothing to keep).
std::optional<KeptGame> keptGameOf(const Game& game, std::string player, bool practice,
                                   std::int32_t handsCleared);

// Why kept could not have come from play, or nullopt when it could: its
// table must be the one its deal, dealt score and moves lay out, and its
// score within what those moves allow.
std::optional<std::string> keptGameProblem(const KeptGame& kept);

std::string writeKeptGame(const KeptGame& kept);
// The game the text keeps, or nullopt with reason set: a version this
// program does not know, a missing, repeated, unknown or misplaced item, a
// number out of range, a card that is no card or appears twice, a move the
// rules would not have allowed, a table that does not follow from the
// moves, a score beyond what they allow. Any bytes at all may be given.
std::optional<KeptGame> readKeptGame(std::string_view text, std::string& reason);

// A name as one word of letters, digits, '-' and '_': every other byte
// becomes %XX (upper-case hex), '%' itself too, so two names never give
// the same word and no byte of the name can act as a path character.
std::string escapeName(std::string_view name);
// The name escapeName gave word, or nullopt when escapeName gives no such
// word (a stray '%', lower-case hex, an escape that was not needed).
std::optional<std::string> unescapeName(std::string_view word);

}  // namespace game
