// Any bytes as a kept game, read the way the start-up reads one: either no
// game and a reason, or a game play could reach, which writes back to text
// that reads as the same game and lays out on a real table as it was read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cards/card_store.h"
#include "fuzz/fuzz_support.h"
#include "game/game.h"
#include "game/kept_game.h"

namespace {

// Nothing to draw on: the table's state is what is checked.
class BlankCanvas : public cards::CardCanvas {
  public:
    bool prepareCards() override { return true; }
    void invalidate(int, int, int, int) override {}
    void paintFace(cards::CardId, int, int) override {}
    void paintBack(int, int, int) override {}
};

class QuietHost : public game::GameHost {
  public:
    void showScore(std::int32_t) override {}
    void setUndoEnabled(bool) override {}
    void setRedoEnabled(bool) override {}
};

bool sameAtRest(const game::Table& a, const game::Table& b) {
    for (int c = 1; c <= game::kColumnCount; ++c) {
        if (a.Columns[c].Count != b.Columns[c].Count || a.Columns[c].Cards != b.Columns[c].Cards) {
            return false;
        }
    }
    for (int i = 1; i <= a.HistoryTop + a.RedoCount && i <= game::kDeckSize; ++i) {
        if (a.History[i].Card != b.History[i].Card || a.History[i].Column != b.History[i].Column) {
            return false;
        }
    }
    return a.Deck == b.Deck && a.Stock == b.Stock && a.StockCount == b.StockCount &&
           a.FoundationCard == b.FoundationCard && a.CardsLeft == b.CardsLeft &&
           a.HistoryTop == b.HistoryTop && a.RedoCount == b.RedoCount &&
           a.UndoCount == b.UndoCount && a.Score == b.Score;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string reason;
    const std::optional<game::KeptGame> kept = game::readKeptGame(text, reason);
    if (!kept) {
        fuzz::check(!reason.empty(), "a text that gives no game says why", text);
        return 0;
    }
    fuzz::check(!game::keptGameProblem(*kept).has_value(), "a game read is one play can reach",
                text);
    const std::string written = game::writeKeptGame(*kept);
    const std::optional<game::KeptGame> again = game::readKeptGame(written, reason);
    fuzz::check(again.has_value() && game::writeKeptGame(*again) == written,
                "a game read writes back to text that reads as the same game", written);

    BlankCanvas canvas;
    cards::CardStore store;
    QuietHost host;
    game::Game game(store, host, &canvas, [] { return std::uint32_t{0}; });
    fuzz::check(game.resume(*kept), "a game read lays out", text);
    fuzz::check(sameAtRest(game.table(), kept->table), "the table laid out is the one read", text);
    fuzz::check(game.lastSeed() == kept->deal && game.handDealt().Score == kept->dealtScore,
                "the deal laid out is the one read", text);
    return 0;
}
