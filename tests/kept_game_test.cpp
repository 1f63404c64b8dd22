// A game kept as text comes back exactly as it was played, through the text
// and through Game::resume; a damaged or edited text comes back as nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/kept_game.h"
#include "tests/support/game_fixture.h"
#include "tests/support/played_game.h"

using game::KeptGame;
using game::Table;
using testing_support::GameFixture;
using testing_support::PlayedGame;

namespace {

const std::vector<PlayedGame> kPlayedGames = {
    {"the first deal, nothing played", {0, 0, 0, 0}, 0, 0, 1, 0},
    {"a few moves with undo pending", {7, 30, 12, 345}, 0, 12, 11, 0},
    {"a long game, undone and redone", {13, 1, 59, 999}, 0, 60, 3, 2},
    {"played until the game is over", {23, 59, 59, 999}, 0, 400, 5, 0},
    {"a hand cleared, then play", {0, 0, 0, 0}, 1, 25, 8, 1},
    {"two hands cleared, undo pending", {18, 0, 0, 1}, 2, 30, 21, 3},
};

// Everything of a table at rest that play can ever read: the History slots
// above the undone moves are written before they are read.
void expectSameTable(const Table& a, const Table& b) {
    EXPECT_EQ(a.Deck, b.Deck);
    for (int c = 1; c <= game::kColumnCount; ++c) {
        EXPECT_EQ(a.Columns[c].Cards, b.Columns[c].Cards) << "column " << c;
        EXPECT_EQ(a.Columns[c].Count, b.Columns[c].Count) << "column " << c;
    }
    EXPECT_EQ(a.Stock, b.Stock);
    EXPECT_EQ(a.StockCount, b.StockCount);
    EXPECT_EQ(a.FoundationCard, b.FoundationCard);
    EXPECT_EQ(a.CardsLeft, b.CardsLeft);
    ASSERT_EQ(a.HistoryTop, b.HistoryTop);
    ASSERT_EQ(a.RedoCount, b.RedoCount);
    for (int i = 1; i <= a.HistoryTop + a.RedoCount; ++i) {
        EXPECT_EQ(a.History[i].Card, b.History[i].Card) << "entry " << i;
        EXPECT_EQ(a.History[i].Column, b.History[i].Column) << "entry " << i;
    }
    EXPECT_EQ(a.UndoCount, b.UndoCount);
    EXPECT_EQ(a.Score, b.Score);
    EXPECT_EQ(a.KeepScore, b.KeepScore);
    EXPECT_EQ(a.PickingUp, b.PickingUp);
}

// The two games stand alike in everything the window and the rules see:
// table, deal, the hand as dealt, every card in the store, the menu items
// and the score shown. Not the store's blocked flags: nothing reads them,
// and which a card has depends on whether it was ever undone, which no
// table says.
void expectSameGame(const GameFixture& a, const GameFixture& b) {
    expectSameTable(a.game.table(), b.game.table());
    EXPECT_EQ(a.game.lastSeed(), b.game.lastSeed());
    EXPECT_EQ(a.game.handDealt().Score, b.game.handDealt().Score);
    EXPECT_EQ(a.game.handDealt().Deck, b.game.handDealt().Deck);
    for (int slot = 0; slot < cards::kCardCount; ++slot) {
        const game::CardId card = slot < 52 ? slot + 1 : cards::kFirstJoker + slot - 52;
        SCOPED_TRACE(card);
        EXPECT_EQ(a.store.cardStatus(card), b.store.cardStatus(card));
        EXPECT_EQ(a.store.GetCardX(card), b.store.GetCardX(card));
        EXPECT_EQ(a.store.GetCardY(card), b.store.GetCardY(card));
        EXPECT_EQ(a.store.IsCardDisabled(card), b.store.IsCardDisabled(card));
        EXPECT_EQ(a.store.GetUser2(card), b.store.GetUser2(card));
    }
    EXPECT_EQ(a.host.undoEnabled, b.host.undoEnabled);
    EXPECT_EQ(a.host.redoEnabled, b.host.redoEnabled);
    ASSERT_FALSE(a.host.scores.empty());
    ASSERT_FALSE(b.host.scores.empty());
    EXPECT_EQ(a.host.scores.back(), b.host.scores.back());
}

KeptGame keptAfter(GameFixture& f, const PlayedGame& p, bool practice = false) {
    const int cleared = testing_support::play(f, p);
    std::optional<KeptGame> kept = game::keptGameOf(f.game, "ALICE", practice, cleared);
    EXPECT_TRUE(kept.has_value());
    return kept.value_or(KeptGame{});
}

class KeptGameRoundTrip : public testing::TestWithParam<PlayedGame> {};

TEST_P(KeptGameRoundTrip, TextGivesBackTheTableAndEverythingAroundIt) {
    const PlayedGame& p = GetParam();
    GameFixture f(testing_support::clockAt(p.clock));
    const KeptGame kept = keptAfter(f, p, p.handsToClear % 2 == 1);
    EXPECT_EQ(game::keptGameProblem(kept), std::nullopt);

    const std::string text = game::writeKeptGame(kept);
    std::string reason;
    const std::optional<KeptGame> back = game::readKeptGame(text, reason);
    ASSERT_TRUE(back.has_value()) << reason << "\n" << text;
    EXPECT_EQ(back->player, kept.player);
    EXPECT_EQ(back->deal, kept.deal);
    EXPECT_EQ(back->dealtScore, kept.dealtScore);
    EXPECT_EQ(back->practice, kept.practice);
    EXPECT_EQ(back->handsCleared, kept.handsCleared);
    expectSameTable(back->table, f.game.table());
    EXPECT_EQ(game::writeKeptGame(*back), text);
}

TEST_P(KeptGameRoundTrip, ResumedGameStandsAndPlaysOnAsTheOriginal) {
    const PlayedGame& p = GetParam();
    GameFixture original(testing_support::clockAt(p.clock));
    const KeptGame kept = keptAfter(original, p);
    std::string reason;
    const std::optional<KeptGame> back = game::readKeptGame(game::writeKeptGame(kept), reason);
    ASSERT_TRUE(back.has_value()) << reason;

    // Into a game that has a table of its own already, as a second player's
    // would after Change User.
    GameFixture resumed(testing_support::clockAt({9, 9, 9, 9}));
    resumed.game.startFirstDeal();
    testing_support::playRandomMoves(resumed.game, 7, 99);
    ASSERT_TRUE(resumed.game.resume(*back));
    expectSameGame(original, resumed);

    // The same moves from here lead both the same way, undo and redo too,
    // into the next hands.
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        testing_support::playRandomMoves(original.game, 40, seed);
        testing_support::playRandomMoves(resumed.game, 40, seed);
        expectSameGame(original, resumed);
    }
}

INSTANTIATE_TEST_SUITE_P(Played, KeptGameRoundTrip, testing::ValuesIn(kPlayedGames));

TEST(KeptGameTest, PlayedGamesCarryWhatTheCasesAreFor) {
    // The cases above mean something only if play reached what they name.
    GameFixture cleared(testing_support::clockAt(kPlayedGames[5].clock));
    const KeptGame two = keptAfter(cleared, kPlayedGames[5]);
    EXPECT_EQ(two.handsCleared, 2);
    EXPECT_GT(two.dealtScore, 0);
    EXPECT_GT(two.table.RedoCount, 0);
    GameFixture redone(testing_support::clockAt(kPlayedGames[2].clock));
    const KeptGame long_ = keptAfter(redone, kPlayedGames[2]);
    EXPECT_GT(long_.table.RedoCount, 0);
    EXPECT_LT(long_.table.StockCount, game::kStockSize);
    GameFixture over(testing_support::clockAt(kPlayedGames[3].clock));
    keptAfter(over, kPlayedGames[3]);
    EXPECT_TRUE(testing_support::movesNow(over.game).empty());
}

TEST(KeptGameTest, NothingIsKeptBeforeTheFirstDeal) {
    GameFixture f;
    EXPECT_EQ(game::keptGameOf(f.game, "ALICE", false, 0), std::nullopt);
}

// A kept game changed after play: resume refuses it and leaves the table.
TEST(KeptGameTest, ResumeRefusesATableTheMovesDoNotMake) {
    GameFixture f(testing_support::clockAt(kPlayedGames[1].clock));
    const KeptGame kept = keptAfter(f, kPlayedGames[1]);
    struct Case {
        const char* what;
        void (*change)(KeptGame&);
    };
    const Case cases[] = {
        {"a column count", [](KeptGame& k) { k.table.Columns[3].Count -= 1; }},
        {"a stock card", [](KeptGame& k) { std::swap(k.table.Stock[1], k.table.Stock[2]); }},
        {"the foundation", [](KeptGame& k) { k.table.FoundationCard = k.table.Stock[1]; }},
        {"the undo count", [](KeptGame& k) { k.table.UndoCount += 1; }},
        {"the redo count", [](KeptGame& k) { k.table.RedoCount += 1; }},
        {"a score above what the moves make", [](KeptGame& k) { k.table.Score += 500; }},
        {"the deal", [](KeptGame& k) { k.deal += 1; }},
        {"the deal past the last", [](KeptGame& k) { k.deal = game::kDealCount; }},
        {"a dealt score with no hand cleared", [](KeptGame& k) { k.dealtScore = 1; }},
        {"a gathering under way", [](KeptGame& k) { k.table.PickingUp = true; }},
        {"a history top past the deck", [](KeptGame& k) { k.table.HistoryTop = 56; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeptGame changed = kept;
        c.change(changed);
        EXPECT_NE(game::keptGameProblem(changed), std::nullopt);
        GameFixture other(testing_support::clockAt({1, 2, 3, 4}));
        other.game.startFirstDeal();
        const Table before = other.game.table();
        EXPECT_FALSE(other.game.resume(changed));
        expectSameTable(other.game.table(), before);
    }
}

TEST(KeptGameTest, TheMostAHandAddsIsItsBestColumnsBonusAndFullStock) {
    // 8 cards of 8 points, 16 of 6 and 11 of the 16 of 4, with 10 + 19.
    EXPECT_EQ(game::mostPointsPerHand(), 8 * 8 + 16 * 6 + 11 * 4 + 10 + 19);
}

struct NameCase {
    std::string name;
    std::string word;
};

TEST(KeptGameTest, NamesEscapeToOneWordAndBack) {
    const std::vector<NameCase> cases = {
        {"ALICE", "ALICE"},
        {"", ""},
        {"../..", "%2E%2E%2F%2E%2E"},
        {"A B", "A%20B"},
        {"100%", "100%25"},
        {std::string("X\0Y\n", 4), "X%00Y%0A"},
        {"J\xC3\x9CRGEN", "J%C3%9CRGEN"},
        {"-_", "-_"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(game::escapeName(c.name), c.word);
        EXPECT_EQ(game::unescapeName(c.word), c.name);
    }
    for (int byte = 0; byte < 256; ++byte) {
        const std::string name = {'A', static_cast<char>(byte), 'Z'};
        const std::string word = game::escapeName(name);
        EXPECT_EQ(word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                         "0123456789-_%"),
                  std::string::npos)
            << byte;
        EXPECT_EQ(game::unescapeName(word), name) << byte;
    }
    for (const char* bad : {"%", "%4", "%41", "%e9", "%G0", "A B", "A/B", "A.B"}) {
        EXPECT_EQ(game::unescapeName(bad), std::nullopt) << bad;
    }
}

}  // namespace
