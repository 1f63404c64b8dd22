// Presses on the table, the moves they name, the play rule and the
// blocked-game test.
#include <array>

#include "game/game.h"

namespace game {

namespace {

// Half open, so neighbours can share a bound and an x still falls in one band at most: x 86 is in
// the first band and x 87 in the second.
struct Band {
    int from;   // included
    int below;  // excluded
};

// Not an even 75 each: the first two bands are 79 and 72 pixels wide, so the
// two leftmost pixel columns of column 2's cards belong to column 1.
constexpr std::array<Band, kColumnCount> kBands{{
    {8, 87},
    {87, 159},
    {159, 234},
    {234, 309},
    {309, 384},
    {384, 459},
    {459, 534},
}};

}  // namespace

// Above kStockZoneTop the band's index plus one is the column: x 158 lies in {87, 159}, index 1,
// so column 2. An x under 8 or from 534 on names no move there.
Move interpret(int x, int y) {
    if (y < kStockZoneTop) {
        for (std::size_t i = 0; i < kBands.size(); ++i) {
            if (x >= kBands[i].from && x < kBands[i].below) {
                return Move::ofColumn(static_cast<int>(i) + 1);
            }
        }
        return Move::none();
    }
    return x < kStockZoneRight ? Move::stock() : Move::none();
}

// The record on top is copied before the move runs, because an undo leaves HistoryTop below the
// entry it took back. For Undone that saved entry is the one told; for other outcomes it is the
// entry on top afterwards.
Step Game::apply(Move move) {
    Step step;
    step.stockBefore = table_.StockCount;
    const MoveRecord newest = table_.History[table_.HistoryTop];
    step.outcome = applyOutcome(move);
    const MoveRecord told =
        step.outcome == Outcome::Undone ? newest : table_.History[table_.HistoryTop];
    step.card = told.Card;
    step.column = told.Column;
    // CheckifStuck looks at the columns alone, so the empty stock has to be tested here as well.
    step.over = dealt() && table_.StockCount == 0 && CheckifStuck();
    return step;
}

Outcome Game::applyOutcome(Move move) {
    if (!dealt()) {
        return Outcome::Nothing;
    }
    switch (move.kind) {
        case Move::Kind::None:
            return Outcome::Nothing;
        case Move::Kind::Column:
            return playColumn(move.column);
        case Move::Kind::Stock:
            return TakeCard();
        case Move::Kind::Undo:
            return takeBack();
        case Move::Kind::Redo:
            return playAgain();
    }
    return Outcome::Nothing;
}

// CardsLeft is read before ExtractCard: a 1 at that point means the card about to go is the last
// one.
Outcome Game::playColumn(int column) {
    if (!bottomPlays(column)) {
        return Outcome::Nothing;
    }
    const bool last = table_.CardsLeft == 1;
    ExtractCard(column, table_.Columns[column].Count);
    return last ? Outcome::HandCleared : Outcome::Played;
}

// Both tests guard an index: the column range guards Columns, and Count > 0 guards Cards[Count],
// the bottom card of a 1-based column.
bool Game::bottomPlays(int column) const {
    if (column < 1 || column > kColumnCount) {
        return false;
    }
    const TColumn& col = table_.Columns[column];
    return col.Count > 0 && canPlay(valueOf(col.Cards[col.Count]), valueOf(table_.FoundationCard));
}

// An empty column never plays, so the answer is also true when all seven are empty.
bool Game::CheckifStuck() const {
    for (int c = 1; c <= kColumnCount; ++c) {
        if (bottomPlays(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace game
