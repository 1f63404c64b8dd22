// Moves as values: apply() of every kind, and Redo, which plays undone
// column moves again until any other move is made.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/game_fixture.h"
#include "tests/support/positions.h"

using cards::Suit;
using game::Move;
using game::Outcome;
using testing_support::card;
using testing_support::GameFixture;
using testing_support::sameTable;
using testing_support::setBottom;
using testing_support::setFoundation;
using testing_support::settle;
using testing_support::tableProblems;

namespace {

// 4 of diamonds on the foundation; a 5 at the bottom of columns 2 and 7, a 6
// at the bottom of column 5, so 2, 5 and 7 play one after the other.
void climbingPosition(GameFixture& f, std::int32_t score) {
    // Only the bottom cards and the foundation matter here. The 6 in column 5 is two away from the
    // 4, so it cannot play until a 5 has gone down. settle() comes last and sets the starting
    // score.
    f.game.startFirstDeal();
    setBottom(f, 2, card(5));
    setBottom(f, 5, card(6));
    setBottom(f, 7, card(5, Suit::Hearts));
    setFoundation(f, card(4, Suit::Diamonds));
    settle(f, score);
}

}  // namespace

// Before a deal a move of any kind must leave the empty table alone and ask for no repaint. The
// repaint count is taken first, so whatever the fixture did when it was set up does not matter.
TEST(MoveTest, NothingAppliesBeforeTheFirstDeal) {
    for (const Move m :
         {Move::none(), Move::ofColumn(1), Move::stock(), Move::undo(), Move::redo()}) {
        GameFixture f;
        const std::size_t invalidated = f.canvas.invalidated.size();
        EXPECT_EQ(f.game.apply(m).outcome, Outcome::Nothing);
        EXPECT_TRUE(sameTable(f.game.table(), game::Table{}));
        EXPECT_EQ(f.canvas.invalidated.size(), invalidated);
    }
}

// Each case prepares a position, makes one move and checks its outcome. What the table must look
// like afterwards is chosen by that outcome, so a new row with a known outcome needs no further
// checks.
TEST(MoveTest, ApplyCarriesOutEachKind) {
    struct Case {
        const char* what;
        std::function<void(GameFixture&)> before;  // after climbingPosition
        Move move;
        Outcome outcome;
    };
    // The 5 from column 2 goes on the 4, then the 6 from column 5 on that 5. This gives two moves
    // to undo, with the 6 as the newer one.
    const auto playTwo = [](GameFixture& f) {
        f.game.apply(Move::ofColumn(2));
        f.game.apply(Move::ofColumn(5));
    };
    // A null function means no preparation. Columns 0 and 8 lie just outside the range of 1 to 7
    // and must be refused rather than used as an index.
    const std::vector<Case> cases = {
        {"none", nullptr, Move::none(), Outcome::Nothing},
        {"a column that plays", nullptr, Move::ofColumn(2), Outcome::Played},
        {"a column that does not", nullptr, Move::ofColumn(5), Outcome::Nothing},
        {"no column 0", nullptr, Move::ofColumn(0), Outcome::Nothing},
        {"no column 8", nullptr, Move::ofColumn(8), Outcome::Nothing},
        {"the stock", nullptr, Move::stock(), Outcome::Turned},
        {"nothing to undo", nullptr, Move::undo(), Outcome::Nothing},
        {"undo", playTwo, Move::undo(), Outcome::Undone},
        {"nothing to redo", playTwo, Move::redo(), Outcome::Nothing},
        {"redo",
         [&](GameFixture& f) {
             playTwo(f);
             f.game.apply(Move::undo());
         },
         Move::redo(), Outcome::Redone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture f;
        climbingPosition(f, 20);
        if (c.before) {
            c.before(f);
        }
        // The copy is made after the preparation, so the checks measure the one move under test.
        const game::Table before = f.game.table();
        EXPECT_EQ(f.game.apply(c.move).outcome, c.outcome);
        EXPECT_EQ(tableProblems(f), "");
        const game::Table& t = f.game.table();
        // Played and Redone share their checks, as a redone card scores and counts as an undo step
        // just as a played one does. Undone expects the 5 because the 6 on top of it was taken
        // back.
        switch (c.outcome) {
            case Outcome::Nothing:
                EXPECT_TRUE(sameTable(t, before));
                break;
            case Outcome::Played:
            case Outcome::Redone:
                EXPECT_EQ(t.HistoryTop, before.HistoryTop + 1);
                EXPECT_EQ(t.UndoCount, before.UndoCount + 1);
                EXPECT_EQ(t.Score, before.Score + f.store.GetUser2(t.FoundationCard));
                break;
            case Outcome::Turned:
                EXPECT_EQ(t.FoundationCard, before.Stock[19]);
                break;
            case Outcome::Undone:
                EXPECT_EQ(t.FoundationCard, card(5));
                EXPECT_EQ(t.HistoryTop, before.HistoryTop - 1);
                break;
            default:
                // An outcome without checks fails, so a new case cannot pass unnoticed.
                ADD_FAILURE() << "no check for this outcome";
        }
    }
}

TEST(RedoTest, UndoneCardsPlayAgainNewestUndoneFirstAndTheyScoreAgain) {
    GameFixture f;
    climbingPosition(f, 20);
    const game::Table& t = f.game.table();
    f.game.apply(Move::ofColumn(2));  // a 5: 4 points
    f.game.apply(Move::ofColumn(5));  // a 6: 2 points
    // A copy of the table at 26 points, while t keeps following the game.
    const game::Table played = t;
    f.game.apply(Move::undo());
    f.game.apply(Move::undo());
    // Both plays moved over from undo to redo, so the two menu items have changed places.
    EXPECT_EQ(t.RedoCount, 2);
    EXPECT_TRUE(f.host.redoEnabled);
    EXPECT_FALSE(f.host.undoEnabled);

    // The 6 was undone first and the 5 last, so the 5 returns first. The other order would put a 6
    // on the 4, which the rule forbids.
    EXPECT_EQ(f.game.apply(Move::redo()).outcome, Outcome::Redone);
    EXPECT_EQ(t.FoundationCard, card(5));
    EXPECT_EQ(t.Columns[2].Count, 4);
    EXPECT_EQ(t.UndoCount, 1);
    EXPECT_TRUE(f.host.undoEnabled);
    EXPECT_TRUE(f.host.redoEnabled);
    EXPECT_EQ(tableProblems(f), "");

    EXPECT_EQ(f.game.apply(Move::redo()).outcome, Outcome::Redone);
    EXPECT_EQ(t.FoundationCard, card(6));
    // The last redo uses up the list, and the menu item has to go off with it.
    EXPECT_FALSE(f.host.redoEnabled);
    EXPECT_EQ(tableProblems(f), "");
    // Where the two plays left it, less the two penalty points.
    game::Table expected = played;
    // The two plays gave 26 and the redone ones end at 24, as each undo cost 1 point for good.
    // Apart from the score the tables must be equal.
    expected.Score -= 2 * game::kUndoPenalty;
    EXPECT_TRUE(sameTable(t, expected));
    EXPECT_EQ(f.game.apply(Move::redo()).outcome, Outcome::Nothing);

    // A redone card is undone again at the penalty.
    EXPECT_EQ(f.game.apply(Move::undo()).outcome, Outcome::Undone);
    // From 20 the plays add 4 and 2, giving 24 and 26. The undos take 2 + 1 and 4 + 1, giving 23
    // and 18. The redos add 4 and 2 again, giving 22 and 24, and the last undo leaves 21.
    EXPECT_EQ(f.host.scores, (std::vector<std::int32_t>{24, 26, 23, 18, 22, 24, 21}));
    EXPECT_EQ(tableProblems(f), "");
}

// Redo belongs to the exact position the undos led back to, so any other move or deal has to empty
// it. Playing the undone card by hand counts as such a move too, even though it is the card redo
// would have played.
TEST(RedoTest, AnyOtherMoveForgetsWhatCouldBeRedone) {
    struct Case {
        const char* what;
        std::function<void(GameFixture&)> move;
    };
    const std::vector<Case> cases = {
        {"another column", [](GameFixture& f) { f.game.apply(Move::ofColumn(7)); }},
        {"the undone column by hand", [](GameFixture& f) { f.game.apply(Move::ofColumn(2)); }},
        {"a stock turn", [](GameFixture& f) { f.game.apply(Move::stock()); }},
        {"the deal of Game/New", [](GameFixture& f) { f.game.Deal(); }},
        {"a deal after a blocked game", [](GameFixture& f) { f.game.dealAgain(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture f;
        climbingPosition(f, 0);
        f.game.apply(Move::ofColumn(2));
        f.game.apply(Move::ofColumn(5));
        f.game.apply(Move::undo());
        f.game.apply(Move::undo());
        // There must be something to forget, or the checks after the move would prove nothing.
        ASSERT_TRUE(f.host.redoEnabled);
        c.move(f);
        EXPECT_EQ(f.game.table().RedoCount, 0);
        EXPECT_FALSE(f.host.redoEnabled);
        EXPECT_EQ(tableProblems(f), "");
        // A further redo must find nothing and leave the table as it is. This would catch an old
        // history entry that is still in use although the count is 0.
        const game::Table after = f.game.table();
        EXPECT_EQ(f.game.apply(Move::redo()).outcome, Outcome::Nothing);
        EXPECT_TRUE(sameTable(f.game.table(), after));
    }
}
