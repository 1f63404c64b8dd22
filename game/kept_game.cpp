// What a kept game must satisfy to be laid out again: its table follows
// from its deal and its moves by the rules of play.
#include "game/kept_game.h"

#include <algorithm>
#include <array>
#include <functional>

#include "game/game.h"
#include "game/hand.h"
#include "game/kept_replay.h"

namespace game {

namespace {

// A digit's place in this string is its value, which escapeName uses to write and unescapeName to
// read. Holding capitals only, it makes lower-case hex fail the lookup.
constexpr std::string_view kHex = "0123456789ABCDEF";

// Plain ASCII ranges, so the answer does not change with the locale. '%' must stay out, as it
// starts an escape, and '~' too, as the store marks a cut name with it.
bool keptAsIs(unsigned char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           ch == '-' || ch == '_';
}

// Indexes History up to upTo without a check of its own; the caller has to keep upTo within
// kDeckSize.
bool sameHistory(const Table& a, const Table& b, int upTo) {
    for (int i = 1; i <= upTo; ++i) {
        if (a.History[i].Card != b.History[i].Card || a.History[i].Column != b.History[i].Column) {
            return false;
        }
    }
    return true;
}

// Where two tables at rest differ in anything play can observe: the slots
// of History above the undone entries are written before they are read, so
// they do not count.
std::optional<std::string> tableDifference(const Table& kept, const Table& played) {
    if (kept.Deck != played.Deck) {
        return "the deck is not the one the deal's shuffle gives";
    }
    for (int c = 1; c <= kColumnCount; ++c) {
        if (kept.Columns[c].Cards != played.Columns[c].Cards ||
            kept.Columns[c].Count != played.Columns[c].Count) {
            return "column " + std::to_string(c) + " is not what the deal and the moves leave";
        }
    }
    if (kept.Stock != played.Stock || kept.StockCount != played.StockCount) {
        return "the stock is not what the deal and the moves leave";
    }
    if (kept.FoundationCard != played.FoundationCard || kept.CardsLeft != played.CardsLeft) {
        return "the foundation or the cards left are not what the moves leave";
    }
    // The counts are compared first, so sameHistory runs only when both tables agree on them.
    // keptGameProblem has by then held their sum to kDeckSize.
    if (kept.HistoryTop != played.HistoryTop || kept.RedoCount != played.RedoCount ||
        !sameHistory(kept, played, played.HistoryTop + played.RedoCount)) {
        return "the move history is not the one the moves make";
    }
    if (kept.UndoCount != played.UndoCount) {
        return "the undo count is not the number of column moves since the last stock turn";
    }
    // Asked of kept alone: a table caught while either flag is set is not at rest, whatever its
    // cards say.
    if (kept.KeepScore || kept.PickingUp) {
        return "the table is in the middle of a deal";
    }
    return std::nullopt;
}

}  // namespace

// The seed is of no matter, since every deal holds the same 55 cards. Their points are sorted
// highest first and the first 35 added, on top of the bonus and one point for each stock card.
std::int32_t mostPointsPerHand() {
    std::array<std::int32_t, kDeckSize> points{};
    const Table deck = firstHandOf(0);
    for (int i = 1; i <= kDeckSize; ++i) {
        points[static_cast<std::size_t>(i - 1)] = cardPoints(keptCardValue(deck.Deck[i]));
    }
    std::sort(points.begin(), points.end(), std::greater<>());
    std::int32_t most = kHandBonus + kStockSize;
    for (int i = 0; i < kColumnCards; ++i) {
        most += points[static_cast<std::size_t>(i)];
    }
    return most;
}

// The score is taken twice: handDealt() gives it as the hand began, table() as it stands now with
// the cards and the history.
std::optional<KeptGame> keptGameOf(const Game& game, std::string player, bool practice,
                                   std::int32_t handsCleared) {
    if (!game.dealt()) {
        return std::nullopt;
    }
    KeptGame kept;
    kept.player = std::move(player);
    kept.deal = game.lastSeed();
    kept.dealtScore = game.handDealt().Score;
    kept.table = game.table();
    kept.practice = practice;
    kept.handsCleared = handsCleared;
    return kept;
}

// Plays the game again from its deal and moves, then compares the result with the table that was
// handed in.
std::optional<std::string> keptGameProblem(const KeptGame& kept) {
    const Table& t = kept.table;
    // This has to come before the loops, which use both counts as indexes into History. The
    // subtraction cannot overflow as a sum of two wild counts could: with HistoryTop at 40,
    // RedoCount may be 15 at most.
    if (t.HistoryTop < 1 || t.HistoryTop > kDeckSize || t.RedoCount < 0 ||
        t.RedoCount > kDeckSize - t.HistoryTop) {
        return "the move history's counts are out of range";
    }
    KeptMoves moves;
    // Moves begin at entry 2; entry 1 is not passed on as one, though sameHistory still compares
    // it.
    for (int i = 2; i <= t.HistoryTop; ++i) {
        moves.played.push_back(t.History[i]);
    }
    // Undone moves lie just above HistoryTop, so going upward puts the next one to redo first.
    for (int i = 1; i <= t.RedoCount; ++i) {
        moves.redo.push_back(t.History[t.HistoryTop + i]);
    }
    std::string reason;
    const std::optional<KeptGame> played = rebuildKeptGame(kept, moves, reason);
    if (!played) {
        return reason;
    }
    return tableDifference(t, played->table);
}

// Works on bytes, not characters: "Al B" becomes "Al%20B", and a letter of two bytes in UTF-8
// becomes two escapes. The cast to unsigned keeps bytes from 0x80 up from giving a negative index
// into kHex.
std::string escapeName(std::string_view name) {
    std::string word;
    for (const char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        if (keptAsIs(byte)) {
            word.push_back(ch);
        } else {
            word.push_back('%');
            word.push_back(kHex[byte >> 4]);
            word.push_back(kHex[byte & 0xF]);
        }
    }
    return word;
}

// Accepts only what escapeName can write, so a name and its word stand for each other one to one.
std::optional<std::string> unescapeName(std::string_view word) {
    std::string name;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        if (keptAsIs(byte)) {
            name.push_back(word[i]);
            continue;
        }
        // An escape needs three characters counting the '%'. In "a%4" the '%' is at 1 and only two
        // are left, so the word is refused.
        if (byte != '%' || word.size() - i < 3) {
            return std::nullopt;
        }
        const std::size_t high = kHex.find(word[i + 1]);
        const std::size_t low = kHex.find(word[i + 2]);
        if (high == std::string_view::npos || low == std::string_view::npos) {
            return std::nullopt;
        }
        // For "%20" this is 2 * 16 + 0 = 32, a space. "%41" gives 65, the letter A, and is refused
        // below.
        const auto decoded = static_cast<unsigned char>(high * 16 + low);
        // Each name has one word: a byte kept as it is may not come escaped.
        if (keptAsIs(decoded)) {
            return std::nullopt;
        }
        name.push_back(static_cast<char>(decoded));
        // Skips the two digits; the loop's own step passes the '%'.
        i += 2;
    }
    return name;
}

}  // namespace game
