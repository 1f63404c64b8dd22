#pragma once

// The rules of play on a bare table, for kept games: no card component, no
// host. Internal to the kept game's reading and checking.

#include <optional>
#include <string>
#include <vector>

#include "game/kept_game.h"

namespace game {

// The card value the card component reports for card.
std::int32_t keptCardValue(CardId card);

struct KeptMoves {
    std::vector<MoveRecord> played;  // History[2..HistoryTop], oldest first
    std::vector<MoveRecord> redo;    // what Redo plays, the next first
};

// The game facts keeps, its table laid out afresh: the hand facts.deal dealt
// at facts.dealtScore, moves.played played on it, moves.redo recorded as
// undone, the score facts.table.Score; nothing else of facts.table is read.
// nullopt with reason when a number is out of range, a move is one the
// rules would not have allowed (or would have cleared the hand), or the
// score is beyond what the moves allow.
std::optional<KeptGame> rebuildKeptGame(const KeptGame& facts, const KeptMoves& moves,
                                        std::string& reason);

// "7H", "TC", "X2"; "?" for no card.
std::string keptCardName(CardId card);

}  // namespace game
