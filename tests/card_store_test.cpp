/*
 * Checks a card store through its public calls, with a recording canvas standing in for the screen
 * so that paints and repaint requests can be counted and inspected. Each test builds its own store
 * and canvas, so no state passes between tests. Those that deal or draw call InitializeDeck first.
 */
#include <gtest/gtest.h>

#include "cards/card_store.h"
#include "tests/support/recording_canvas.h"

using cards::CardStore;
using testing_support::RecordingCanvas;

TEST(CardStoreTest, ValuesFollowTheIdentities) {
    CardStore s;
    // Values restart every thirteen cards, so 14, 27 and 40 give 1 and 52 gives 13. The zeros sit
    // just outside the ranges 1 to 52 and 110 to 112.
    const std::vector<std::pair<int, int>> cases = {
        {1, 1},    {13, 13},  {14, 1}, {27, 1}, {40, 1},  {52, 13}, {110, 99},
        {111, 99}, {112, 99}, {0, 0},  {53, 0}, {109, 0}, {113, 0}, {-1, 0},
    };
    for (const auto& [card, value] : cases) {
        EXPECT_EQ(s.GetCardValue(card), value) << "card " << card;
    }
}

TEST(CardStoreTest, KeepsPerCardState) {
    RecordingCanvas canvas;
    CardStore s;
    ASSERT_NE(s.InitializeDeck(&canvas), 0);
    s.SetUser2(112, 7);
    s.SetCardDisabled(112, 1);
    s.SetCardStatus(112, 0);
    s.DealCard(&canvas, 112, 40, 50);
    EXPECT_EQ(s.GetUser2(112), 7);
    EXPECT_EQ(s.IsCardDisabled(112), 1);
    EXPECT_EQ(s.GetCardX(112), 40);
    EXPECT_EQ(s.GetCardY(112), 50);
    // A neighbouring card still reads 0, so the 7 went to card 112 alone.
    EXPECT_EQ(s.GetUser2(111), 0);

    // Deal and remove both ask for the card's rectangle to be repainted.
    s.RemoveCard(&canvas, 112);
    // Stops the test here on a wrong count, since the next lines index entry 1, the removal's
    // request.
    ASSERT_EQ(canvas.invalidated.size(), 2u);
    EXPECT_EQ(canvas.invalidated[1].x, 40);
    EXPECT_EQ(canvas.invalidated[1].w, cards::kCardWidth);
    EXPECT_EQ(canvas.invalidated[1].h, cards::kCardHeight);

    s.SetDefaultValues();
    EXPECT_EQ(s.IsCardDisabled(112), 0);
    EXPECT_EQ(s.GetUser2(112), 0);
}

TEST(CardStoreTest, DrawsByStatusWhetherDisabledOrNot) {
    RecordingCanvas canvas;
    CardStore s;
    s.InitializeDeck(&canvas);
    s.SetCurrentBack(3);
    s.SetCardStatus(5, 0);
    // Stays set for both draws, so status alone decides: 0 paints back 3, 1 paints face 5.
    s.SetCardDisabled(5, 1);
    s.DrawCard(&canvas, 5, 1, 2);
    s.SetCardStatus(5, 1);
    s.DrawCard(&canvas, 5, 3, 4);
    ASSERT_EQ(canvas.paints.size(), 2u);
    EXPECT_FALSE(canvas.paints[0].face);
    EXPECT_EQ(canvas.paints[0].what, 3);
    EXPECT_TRUE(canvas.paints[1].face);
    EXPECT_EQ(canvas.paints[1].what, 5);
}

TEST(CardStoreTest, UnknownIdentitiesAreHarmless) {
    RecordingCanvas canvas;
    CardStore s;
    s.InitializeDeck(&canvas);
    // Nonzero arguments are passed below, so reading back 0 shows that nothing was stored.
    for (int card : {0, 53, 109, 113, -5, 1 << 30}) {
        s.SetUser2(card, 9);
        s.SetCardStatus(card, 0);
        s.SetCardDisabled(card, 1);
        s.AdjustCardBlocked(card, 1);
        s.DealCard(&canvas, card, 5, 5);
        s.DrawCard(&canvas, card, 5, 5);
        s.RemoveCard(&canvas, card);
        EXPECT_EQ(s.GetUser2(card), 0);
        EXPECT_EQ(s.IsCardDisabled(card), 0);
        EXPECT_EQ(s.GetCardX(card), 0);
    }
    EXPECT_TRUE(canvas.paints.empty());
    EXPECT_TRUE(canvas.invalidated.empty());
}

TEST(CardStoreTest, InitializeFailsWithoutAReadyCanvas) {
    RecordingCanvas canvas;
    canvas.ready = false;
    CardStore s;
    EXPECT_EQ(s.InitializeDeck(&canvas), 0);
    EXPECT_EQ(s.InitializeDeck(nullptr), 0);
    // The same store is used again: a failed attempt must not block a later one.
    canvas.ready = true;
    EXPECT_NE(s.InitializeDeck(&canvas), 0);
}
