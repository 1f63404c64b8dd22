#include "game/kept_replay.h"

#include "game/game.h"
#include "game/hand.h"

namespace game {

namespace {

constexpr std::string_view kRanks = "A23456789TJQK";
constexpr std::string_view kSuits = "CDHS";

// Plays m on t as the rules would, or says why they would not.
std::optional<std::string> playOn(Table& t, const MoveRecord& m) {
    const std::string card = keptCardName(m.Card);
    if (t.HistoryTop >= kDeckSize) {
        return std::string("more moves than the deck has cards");
    }
    if (m.Column == 0) {
        if (t.StockCount <= 0) {
            return "stock turn of " + card + " with the stock empty";
        }
        if (t.Stock[t.StockCount] != m.Card) {
            return "stock turn of " + card + ", which is not the top stock card";
        }
        t.StockCount -= 1;
        t.UndoCount = 0;
    } else {
        if (m.Column < 1 || m.Column > kColumnCount) {
            return "a move from no column";
        }
        TColumn& column = t.Columns[m.Column];
        const std::string from = " from column " + std::to_string(m.Column);
        if (column.Count <= 0 || column.Cards[column.Count] != m.Card) {
            return card + from + ", which is not its bottom card";
        }
        if (!canPlay(keptCardValue(m.Card), keptCardValue(t.FoundationCard))) {
            return card + from + ", which does not play on " + keptCardName(t.FoundationCard);
        }
        // The last column card clears the hand and deals anew: no table at
        // rest has it among its moves.
        if (t.CardsLeft <= 1) {
            return card + from + ", the last column card, which would have cleared the hand";
        }
        column.Count -= 1;
        t.CardsLeft -= 1;
        t.UndoCount += 1;
        t.Score += cardPoints(keptCardValue(m.Card));
    }
    t.FoundationCard = m.Card;
    t.HistoryTop += 1;
    t.History[t.HistoryTop] = m;
    return std::nullopt;
}

std::optional<std::string> rangeProblem(const KeptGame& facts) {
    const std::int32_t mostHands = kKeptScoreLimit / mostPointsPerHand();
    if (facts.deal >= kDealCount) {
        return "the deal number is past the last deal";
    }
    if (facts.handsCleared < 0 || facts.handsCleared > mostHands) {
        return "the count of hands cleared is out of range";
    }
    // Every game starts at 0 and no hand adds more than mostPointsPerHand.
    if (facts.dealtScore < -kKeptScoreLimit ||
        facts.dealtScore > facts.handsCleared * mostPointsPerHand()) {
        return "the score the hand was dealt with is beyond what the hands cleared allow";
    }
    if (facts.table.Score < -kKeptScoreLimit) {
        return "the score is out of range";
    }
    return std::nullopt;
}

}  // namespace

std::int32_t keptCardValue(CardId card) {
    return cards::isJoker(card) ? cards::kJokerValue : cards::rankOf(card);
}

std::string keptCardName(CardId card) {
    if (cards::isJoker(card)) {
        // Appended, not "X" + string: GCC 12 at -O3 takes that for an
        // overlapping copy (-Wrestrict).
        std::string name = "X";
        return name.append(std::to_string(cards::jokerIndex(card) + 1));
    }
    if (!cards::isPackCard(card)) {
        return "?";
    }
    return {kRanks[static_cast<std::size_t>(cards::rankOf(card) - 1)],
            kSuits[static_cast<std::size_t>(cards::suitOf(card))]};
}

std::optional<KeptGame> rebuildKeptGame(const KeptGame& facts, const KeptMoves& moves,
                                        std::string& reason) {
    if (const auto problem = rangeProblem(facts)) {
        reason = *problem;
        return std::nullopt;
    }
    KeptGame kept = facts;
    Table& t = kept.table;
    t = firstHandOf(facts.deal);
    t.HistoryTop = 1;
    t.History[1] = MoveRecord{t.FoundationCard, 0};
    t.Score = facts.dealtScore;
    for (const MoveRecord& m : moves.played) {
        if (const auto problem = playOn(t, m)) {
            reason = "move " + std::to_string(t.HistoryTop) + ": " + *problem;
            return std::nullopt;
        }
    }
    // The undone moves were each played from the table they lead on from.
    Table ahead = t;
    for (const MoveRecord& m : moves.redo) {
        if (m.Column == 0) {
            reason = "an undone stock turn: only column moves are undone";
            return std::nullopt;
        }
        if (const auto problem = playOn(ahead, m)) {
            reason = "undone move: " + *problem;
            return std::nullopt;
        }
        t.History[ahead.HistoryTop] = m;
    }
    t.RedoCount = static_cast<std::int32_t>(moves.redo.size());
    // Each point is won by a column move still on the table; every undo
    // costs at least one, and each move Redo could play was undone.
    const std::int64_t most = std::int64_t{t.Score} - t.RedoCount;
    if (facts.table.Score > most) {
        reason = "the score is more than the moves played could have made";
        return std::nullopt;
    }
    t.Score = facts.table.Score;
    return kept;
}

}  // namespace game
