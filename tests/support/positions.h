#pragma once

// Building positions from a real deal, and checking that a table agrees with
// the card store. A position is made by playing or turning cards through the
// game and then exchanging card identities, so the table and the store stay
// consistent whatever is crafted.

#include <array>
#include <sstream>
#include <string>

#include "cards/card_identity.h"
#include "tests/support/game_fixture.h"

namespace testing_support {

using game::CardId;

inline constexpr CardId kJoker1 = 110;
inline constexpr CardId kJoker2 = 111;
inline constexpr CardId kJoker3 = 112;

// A pack card by rank; the suit only tells apart cards of equal value.
constexpr CardId card(int rank, cards::Suit suit = cards::Suit::Clubs) {
    return cards::packCard(suit, rank);
}

// Exchanges the places of two cards: every table reference and the state the
// store keeps for the place (face, position, disabled, blocked). Each card
// keeps its own points.
inline void swapCards(GameFixture& f, CardId a, CardId b) {
    if (a == b) {
        return;
    }
    game::Table& t = f.game.arrange();
    const auto swapId = [&](CardId& id) {
        if (id == a) {
            id = b;
        } else if (id == b) {
            id = a;
        }
    };
    for (auto& d : t.Deck) {
        swapId(d);
    }
    for (auto& col : t.Columns) {
        for (auto& c : col.Cards) {
            swapId(c);
        }
    }
    for (auto& s : t.Stock) {
        swapId(s);
    }
    for (auto& h : t.History) {
        swapId(h.Card);
    }
    swapId(t.FoundationCard);

    cards::CardStore& s = f.store;
    struct Place {
        std::int32_t status, x, y, disabled, blocked;
    };
    const auto read = [&](CardId id) {
        return Place{s.cardStatus(id), s.GetCardX(id), s.GetCardY(id), s.IsCardDisabled(id),
                     s.cardBlocked(id)};
    };
    const auto write = [&](CardId id, const Place& p) {
        s.SetCardStatus(id, p.status);
        s.DealCard(nullptr, id, p.x, p.y);
        s.SetCardDisabled(id, p.disabled);
        s.AdjustCardBlocked(id, p.blocked);
    };
    const Place pa = read(a);
    const Place pb = read(b);
    write(a, pb);
    write(b, pa);
}

inline CardId bottomOf(const GameFixture& f, int column) {
    const game::TColumn& col = f.game.table().Columns[column];
    return col.Cards[col.Count];
}

// Puts `c` at row `row` of `column`, which must hold a present card there.
inline void setCard(GameFixture& f, int column, int row, CardId c) {
    swapCards(f, c, f.game.table().Columns[column].Cards[row]);
}
inline void setBottom(GameFixture& f, int column, CardId c) {
    swapCards(f, c, bottomOf(f, column));
}
inline void setFoundation(GameFixture& f, CardId c) {
    swapCards(f, c, f.game.table().FoundationCard);
}

// Plays from `column` without the play rule until `count` cards are left.
inline void shrinkColumn(GameFixture& f, int column, int count) {
    game::Table& t = f.game.arrange();
    while (t.Columns[column].Count > count) {
        f.game.ExtractCard(column, t.Columns[column].Count);
    }
}

// Turns stock cards until `count` are left; afterwards nothing can be undone.
inline void shrinkStock(GameFixture& f, int count) {
    while (f.game.table().StockCount > count) {
        f.game.TakeCard();
    }
}

// Forgets what the shaping of a position told the host and sets the score.
inline void settle(GameFixture& f, std::int32_t score) {
    f.game.arrange().Score = score;
    f.host.scores.clear();
}

// Field-by-field equality; the table has no operator== of its own.
inline bool sameTable(const game::Table& a, const game::Table& b) {
    for (int c = 1; c <= game::kColumnCount; ++c) {
        if (a.Columns[c].Count != b.Columns[c].Count || a.Columns[c].Cards != b.Columns[c].Cards) {
            return false;
        }
    }
    for (int i = 1; i <= game::kDeckSize; ++i) {
        if (a.History[i].Card != b.History[i].Card || a.History[i].Column != b.History[i].Column) {
            return false;
        }
    }
    return a.Deck == b.Deck && a.Stock == b.Stock && a.StockCount == b.StockCount &&
           a.FoundationCard == b.FoundationCard && a.CardsLeft == b.CardsLeft &&
           a.HistoryTop == b.HistoryTop && a.UndoCount == b.UndoCount &&
           a.RedoCount == b.RedoCount && a.Score == b.Score && a.KeepScore == b.KeepScore &&
           a.PickingUp == b.PickingUp;
}

// The first way the table, the store and the host disagree, or "" when they
// agree. Meant for the moments between events.
inline std::string tableProblems(const GameFixture& f) {
    const game::Table& t = f.game.table();
    const cards::CardStore& s = f.store;
    // The stream is made only for a fault; this runs after every event of
    // long random games.
    const auto fail = [](auto&&... parts) {
        std::ostringstream out;
        (out << ... << parts);
        return out.str();
    };

    int sum = 0;
    for (int c = 1; c <= game::kColumnCount; ++c) {
        if (t.Columns[c].Count < 0 || t.Columns[c].Count > game::kRowCount) {
            return fail("column ", c, " Count ", t.Columns[c].Count);
        }
        sum += t.Columns[c].Count;
    }
    if (t.CardsLeft != sum) {
        return fail("CardsLeft ", t.CardsLeft, " but Counts sum to ", sum);
    }
    if (t.StockCount < 0 || t.StockCount > game::kStockSize) {
        return fail("StockCount ", t.StockCount);
    }
    if (t.HistoryTop != game::kDeckSize - t.StockCount - t.CardsLeft) {
        return fail("HistoryTop ", t.HistoryTop, " with StockCount ", t.StockCount,
                    " and CardsLeft ", t.CardsLeft);
    }
    if (t.HistoryTop < 1) {
        return fail("HistoryTop ", t.HistoryTop);
    }
    if (t.History[t.HistoryTop].Card != t.FoundationCard) {
        return fail("History[", t.HistoryTop, "] holds ", t.History[t.HistoryTop].Card,
                    ", the foundation ", t.FoundationCard);
    }
    if (t.UndoCount < 0 || t.UndoCount > t.HistoryTop - 1) {
        return fail("UndoCount ", t.UndoCount, " with HistoryTop ", t.HistoryTop);
    }
    for (int i = t.HistoryTop - t.UndoCount + 1; i <= t.HistoryTop; ++i) {
        if (t.History[i].Column < 1 || t.History[i].Column > game::kColumnCount) {
            return fail("undoable History[", i, "] has Column ", t.History[i].Column);
        }
    }
    if (t.History[1].Column != 0) {
        return fail("the deal's entry has Column ", t.History[1].Column);
    }
    if (f.host.undoEnabled != (t.UndoCount > 0)) {
        return fail("Undo enabled ", f.host.undoEnabled, " with UndoCount ", t.UndoCount);
    }
    if (t.RedoCount < 0 || t.HistoryTop + t.RedoCount > game::kDeckSize) {
        return fail("RedoCount ", t.RedoCount, " with HistoryTop ", t.HistoryTop);
    }
    // Played again newest undone first, each redo entry is the bottom card
    // of its column once the entries before it are played.
    std::array<int, game::kColumnCount + 1> redoRow{};
    for (int c = 1; c <= game::kColumnCount; ++c) {
        redoRow[c] = t.Columns[c].Count;
    }
    for (int i = t.HistoryTop + 1; i <= t.HistoryTop + t.RedoCount; ++i) {
        const game::MoveRecord& m = t.History[i];
        if (m.Column < 1 || m.Column > game::kColumnCount || redoRow[m.Column] < 1 ||
            t.Columns[m.Column].Cards[redoRow[m.Column]--] != m.Card) {
            return fail("redo entry History[", i, "] card ", m.Card, " from column ", m.Column);
        }
    }
    if (f.host.redoEnabled != (t.RedoCount > 0)) {
        return fail("Redo enabled ", f.host.redoEnabled, " with RedoCount ", t.RedoCount);
    }
    if (t.KeepScore || t.PickingUp) {
        return fail("KeepScore ", t.KeepScore, " PickingUp ", t.PickingUp);
    }

    // Every card in exactly one place, with the store's state for that place.
    std::array<int, cards::kCardCount> seen{};
    std::string problem;
    const auto placed = [&](CardId id, bool disabled, std::int32_t status, int x, int y,
                            const char* where, int i) {
        const int slot = cards::slotOf(id);
        if (slot < 0) {
            problem = fail(where, " ", i, " holds no card (", id, ")");
        } else if (++seen[static_cast<std::size_t>(slot)] > 1) {
            problem = fail("card ", id, " seen twice, again at ", where, " ", i);
        } else if ((s.IsCardDisabled(id) != 0) != disabled) {
            problem = fail("card ", id, " at ", where, " ", i, " disabled ", !disabled);
        } else if (s.cardStatus(id) != status) {
            problem = fail("card ", id, " at ", where, " ", i, " status ", s.cardStatus(id));
        } else if (s.GetCardX(id) != x || s.GetCardY(id) != y) {
            problem = fail("card ", id, " at ", where, " ", i, " drawn at ", s.GetCardX(id), ",",
                           s.GetCardY(id));
        } else {
            return true;
        }
        return false;
    };
    for (int c = 1; c <= game::kColumnCount; ++c) {
        const game::TColumn& col = t.Columns[c];
        for (int r = 1; r <= col.Count; ++r) {
            const CardId id = col.Cards[r];
            if (!placed(id, false, 1, game::columnX(c), game::rowY(r), "column row", r)) {
                return fail(problem, " (column ", c, ")");
            }
            if (r < col.Count && s.cardBlocked(id) != 1) {
                return fail("covered card ", id, " in column ", c, " row ", r, " not blocked");
            }
        }
    }
    for (int k = 1; k <= t.StockCount; ++k) {
        if (!placed(t.Stock[k], false, 0, game::stockX(k), game::kStockY, "stock", k)) {
            return problem;
        }
    }
    // Walking the history back from the newest move meets each column's
    // played cards from the lowest empty slot down, and the turned stock
    // cards from Stock[StockCount + 1] on.
    std::array<int, game::kColumnCount + 1> nextRow{};
    for (int c = 1; c <= game::kColumnCount; ++c) {
        nextRow[c] = t.Columns[c].Count + 1;
    }
    int nextStock = t.StockCount + 1;
    for (int i = t.HistoryTop; i >= 2; --i) {
        const game::MoveRecord& m = t.History[i];
        if (m.Column < 0 || m.Column > game::kColumnCount) {
            return fail("History[", i, "] has Column ", m.Column);
        }
        int& next = m.Column == 0 ? nextStock : nextRow[m.Column];
        const int limit = m.Column == 0 ? game::kStockSize : game::kRowCount;
        const CardId expected = next > limit    ? 0
                                : m.Column == 0 ? t.Stock[next]
                                                : t.Columns[m.Column].Cards[next];
        if (m.Card != expected) {
            return fail("History[", i, "] card ", m.Card, " from column ", m.Column, " should be ",
                        expected);
        }
        ++next;
    }
    for (int i = 1; i <= t.HistoryTop; ++i) {
        // The deal lays its foundation card down without disabling it; every
        // card that arrives later was disabled on leaving its place.
        if (!placed(t.History[i].Card, i > 1, 1, game::kFoundationX, game::kFoundationY, "history",
                    i)) {
            return problem;
        }
    }
    return {};
}

// An empty stock whose only playable card is the 4, alone in column 6, on
// a 5 of diamonds: playing it leaves nothing that plays. Returns
// tableProblems() of the result, "" when the shaping held.
inline std::string shapeOneMoveFromOver(GameFixture& f) {
    shrinkStock(f, 0);
    shrinkColumn(f, 1, 0);
    shrinkColumn(f, 6, 1);
    const CardId bottoms[] = {0, 0, card(1), card(2), card(8), card(9), card(4), card(13)};
    for (int c = 2; c <= 7; ++c) {
        setBottom(f, c, bottoms[c]);
    }
    setFoundation(f, card(5, cards::Suit::Diamonds));
    std::string problems = tableProblems(f);
    settle(f, 42);
    return problems;
}

}  // namespace testing_support
