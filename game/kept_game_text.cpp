// A kept game as text and back.
#include <bitset>
#include <charconv>
#include <functional>
#include <sstream>
#include <vector>

#include "game/game.h"
#include "game/kept_game.h"
#include "game/kept_replay.h"
#include "game/text_words.h"

namespace game {

namespace {

constexpr std::string_view kVersionLine = "brindlow kept game 1";
// Tells a kept game of another version from a text that is none: a first line ending in 2 matches
// this but not kVersionLine.
constexpr std::string_view kVersionPrefix = "brindlow kept game ";
// A rank is its index plus one: A is 1, T is 10, K is 13.
constexpr std::string_view kRanks = "A23456789TJQK";
// cardIn casts the index straight to cards::Suit, so the letters must stand in the order of that
// enum.
constexpr std::string_view kSuits = "CDHS";
constexpr std::string_view kBlanks = " \t";

// The items after the version line, in the order they are written.
enum Item {
    kPlayer,
    kDeal,
    kPlay,
    kHandsCleared,
    kDealtScore,
    kScore,
    kMoves,
    kRedo,
    kUndo,
    kDeck,
    kColumns,
    kStock,
    kFoundation,
    kCardsLeft,
    // Being last, this is the number of items, 14, and sizes the tables indexed by Item.
    kItemCount
};
// Indexed by Item, so a new item needs its name at the same place here, and its line at the same
// place in writeKeptGame.
constexpr std::array<std::string_view, kItemCount> kItemNames = {
    "player", "deal", "play", "hands-cleared", "dealt-score", "score",      "moves",
    "redo",   "undo", "deck", "columns",       "stock",       "foundation", "cards-left"};

// The whole word must be the number: "12x" stops before its end and is refused, as are "+5" and an
// empty word. Both bounds are included.
std::optional<std::int64_t> numberIn(std::string_view word, std::int64_t least, std::int64_t most) {
    std::int64_t n = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, n);
    if (word.empty() || error != std::errc() || stop != end || n < least || n > most) {
        return std::nullopt;
    }
    return n;
}

// "X2" is kFirstJoker + 1. "TH" has T at index 9 and H at index 2, so it is rank 10 of the suit
// numbered 2. "X4" fails the joker test and then finds no rank X, so it is no card.
std::optional<CardId> cardIn(std::string_view word) {
    if (word.size() != 2) {
        return std::nullopt;
    }
    if (word[0] == 'X' && word[1] >= '1' && word[1] <= '3') {
        return cards::kFirstJoker + (word[1] - '1');
    }
    const std::size_t rank = kRanks.find(word[0]);
    const std::size_t suit = kSuits.find(word[1]);
    if (rank == std::string_view::npos || suit == std::string_view::npos) {
        return std::nullopt;
    }
    return cards::packCard(static_cast<cards::Suit>(suit), static_cast<int>(rank) + 1);
}

// The word has a fixed shape of four characters: "3:7H" is the seven of hearts from column 3, and
// "S:9C" a stock turn, recorded as column 0.
std::optional<MoveRecord> moveIn(std::string_view word) {
    if (word.size() != 4 || word[1] != ':') {
        return std::nullopt;
    }
    const std::optional<CardId> card = cardIn(word.substr(2));
    if (!card) {
        return std::nullopt;
    }
    if (word[0] == 'S') {
        return MoveRecord{*card, 0};
    }
    if (word[0] >= '1' && word[0] <= '7') {
        return MoveRecord{*card, word[0] - '0'};
    }
    return std::nullopt;
}

// The reverse of moveIn; column 0 is written as S.
std::string moveWord(const MoveRecord& m) {
    return (m.Column == 0 ? std::string("S") : std::to_string(m.Column)) + ":" +
           keptCardName(m.Card);
}

// The text's items, each line's words after its name.
struct Lines {
    // These are views into the text given to readKeptGame, so they hold only as long as that text
    // does.
    std::array<std::vector<std::string_view>, kItemCount> words;
};

// Checks the frame of the text only: version, number of lines and each line's name. The values are
// left to Reader.
std::optional<Lines> itemsIn(std::string_view text, std::string& reason) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        // Without a further newline, find gives npos and the minimum makes it the text's end; at
        // then passes the size and the loop stops.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.empty() || lines[0] != kVersionLine) {
        if (!lines.empty() && lines[0].substr(0, kVersionPrefix.size()) == kVersionPrefix) {
            reason = "kept by another version of the game";
        } else {
            reason = "not a kept game";
        }
        return std::nullopt;
    }
    if (lines.size() != kItemCount + 1) {
        reason =
            lines.size() < kItemCount + 1 ? "the text ends early" : "lines after the last item";
        return std::nullopt;
    }
    Lines items;
    for (int i = 0; i < kItemCount; ++i) {
        std::vector<std::string_view> words =
            wordsOf(lines[static_cast<std::size_t>(i) + 1], kBlanks);
        if (words.empty() || words[0] != kItemNames[static_cast<std::size_t>(i)]) {
            reason = "line " + std::to_string(i + 2) + " is not the " +
                     std::string(kItemNames[static_cast<std::size_t>(i)]) + " line";
            return std::nullopt;
        }
        // With the name dropped, the words left are the values alone.
        words.erase(words.begin());
        items.words[static_cast<std::size_t>(i)] = std::move(words);
    }
    return items;
}

// Reads the text's items into kept and moves, leaving what only states the
// table again (from undo on) to statedProblem.
class Reader {
  public:
    // Keeps a reference, so lines must outlive the reader.
    explicit Reader(const Lines& lines) : lines_(lines) {}

    // Takes the items that decide the game. On a fault kept and moves may be partly filled, and
    // the caller has to drop them.
    std::optional<std::string> readFacts(KeptGame& kept, KeptMoves& moves) {
        // An empty name leaves the line with no word after the item's.
        const auto name = words(kPlayer).empty() ? std::optional(std::string_view()) : one(kPlayer);
        const auto player = name ? unescapeName(*name) : std::nullopt;
        if (!player) {
            return fault(kPlayer);
        }
        kept.player = *player;
        // All five are read before any is judged; the tests then go in the order of the lines, so
        // the first bad line is the one named.
        const auto deal = number(kDeal, 0, kDealCount - 1);
        const auto play = one(kPlay);
        const auto hands = number(kHandsCleared, 0, kKeptScoreLimit);
        const auto dealt = number(kDealtScore, -kKeptScoreLimit, kKeptScoreLimit);
        const auto score = number(kScore, -kKeptScoreLimit, kKeptScoreLimit);
        if (!deal) {
            return fault(kDeal);
        }
        if (!play || (*play != "recorded" && *play != "practice")) {
            return fault(kPlay);
        }
        if (!hands) {
            return fault(kHandsCleared);
        }
        if (!dealt) {
            return fault(kDealtScore);
        }
        if (!score) {
            return fault(kScore);
        }
        // The casts lose nothing, as the ranges above have bounded the values: a score lies within
        // a thousand million either way, which 32 bits hold.
        kept.deal = static_cast<std::uint32_t>(*deal);
        kept.practice = *play == "practice";
        kept.handsCleared = static_cast<std::int32_t>(*hands);
        kept.dealtScore = static_cast<std::int32_t>(*dealt);
        kept.table.Score = static_cast<std::int32_t>(*score);
        if (!movesIn(kMoves, moves.played)) {
            return fault(kMoves);
        }
        if (!movesIn(kRedo, moves.redo)) {
            return fault(kRedo);
        }
        return std::nullopt;
    }

    // Whether the items from undo on state t.
    std::optional<std::string> statedProblem(const Table& t) {
        // An item that cannot be read gives nullopt, which equals no number, so it counts as a
        // mismatch without a test of its own. The comparisons below rely on the same.
        if (number(kUndo, 0, kDeckSize) != t.UndoCount) {
            return mismatch(kUndo);
        }
        const auto& deck = words(kDeck);
        std::bitset<kDeckSize> seen;
        for (std::size_t i = 0; i < deck.size(); ++i) {
            const auto card = cardIn(deck[i]);
            // The card is tested first, since slotOf needs a real one. The slot is the card's bit
            // in seen.
            if (!card || seen[static_cast<std::size_t>(cards::slotOf(*card))]) {
                return "deck: " + std::string(card ? "a card comes twice" : "a word is no card");
            }
            seen.set(static_cast<std::size_t>(cards::slotOf(*card)));
        }
        // No card came twice, so 55 bits set also means exactly 55 words. The loop below depends
        // on that when it indexes deck.
        if (!seen.all()) {
            return std::string("deck: not all 55 cards");
        }
        for (int i = 1; i <= kDeckSize; ++i) {
            if (cardIn(deck[static_cast<std::size_t>(i - 1)]) != t.Deck[i]) {
                return std::string("deck: not the order the deal's shuffle gives");
            }
        }
        const auto& counts = words(kColumns);
        // Tested before the loop, which indexes seven counts.
        if (counts.size() != kColumnCount) {
            return mismatch(kColumns);
        }
        for (int c = 1; c <= kColumnCount; ++c) {
            if (numberIn(counts[static_cast<std::size_t>(c - 1)], 0, kRowCount) !=
                t.Columns[c].Count) {
                return mismatch(kColumns);
            }
        }
        if (number(kStock, 0, kStockSize) != t.StockCount) {
            return mismatch(kStock);
        }
        if (const auto top = one(kFoundation); !top || cardIn(*top) != t.FoundationCard) {
            return mismatch(kFoundation);
        }
        if (number(kCardsLeft, 0, kColumnCards) != t.CardsLeft) {
            return mismatch(kCardsLeft);
        }
        return std::nullopt;
    }

  private:
    const std::vector<std::string_view>& words(Item item) const {
        return lines_.words[static_cast<std::size_t>(item)];
    }
    // No word and two words are both refused, so a stray extra value is caught.
    std::optional<std::string_view> one(Item item) const {
        const auto& w = words(item);
        return w.size() == 1 ? std::optional(w[0]) : std::nullopt;
    }
    std::optional<std::int64_t> number(Item item, std::int64_t least, std::int64_t most) const {
        const auto word = one(item);
        return word ? numberIn(*word, least, most) : std::nullopt;
    }
    // At most 54 words are taken, as many as History has room for from entry 2 to 55. A line with
    // no words is valid and adds nothing.
    bool movesIn(Item item, std::vector<MoveRecord>& out) const {
        if (words(item).size() >= kDeckSize) {
            return false;
        }
        for (const std::string_view word : words(item)) {
            const auto m = moveIn(word);
            if (!m) {
                return false;
            }
            out.push_back(*m);
        }
        return true;
    }
    static std::string fault(Item item) {
        return std::string(kItemNames[static_cast<std::size_t>(item)]) + ": not a valid value";
    }
    static std::string mismatch(Item item) {
        return std::string(kItemNames[static_cast<std::size_t>(item)]) +
               ": not what the deal and the moves leave";
    }

    const Lines& lines_;
};

}  // namespace

// Writes the items in the order of Item, the only order itemsIn accepts. It does not judge the
// game; the store calls keptGameProblem before this.
std::string writeKeptGame(const KeptGame& kept) {
    const Table& t = kept.table;
    std::ostringstream out;
    out << kVersionLine << '\n';
    // An empty name gets no blank after the item, which readFacts takes as a line without a value.
    out << "player" << (kept.player.empty() ? "" : " ") << escapeName(kept.player) << '\n';
    out << "deal " << kept.deal << '\n';
    out << "play " << (kept.practice ? "practice" : "recorded") << '\n';
    out << "hands-cleared " << kept.handsCleared << '\n';
    out << "dealt-score " << kept.dealtScore << '\n';
    out << "score " << t.Score << '\n';
    out << "moves";
    // The second test keeps the index inside History even if the counts are out of range. The redo
    // loop below does the same.
    for (int i = 2; i <= t.HistoryTop && i <= kDeckSize; ++i) {
        out << ' ' << moveWord(t.History[i]);
    }
    out << "\nredo";
    for (int i = 1; i <= t.RedoCount && t.HistoryTop + i <= kDeckSize; ++i) {
        out << ' ' << moveWord(t.History[t.HistoryTop + i]);
    }
    // The newline in front ends the redo line, which was left open for its words.
    out << "\nundo " << t.UndoCount << "\ndeck";
    for (int i = 1; i <= kDeckSize; ++i) {
        out << ' ' << keptCardName(t.Deck[i]);
    }
    out << "\ncolumns";
    for (int c = 1; c <= kColumnCount; ++c) {
        out << ' ' << t.Columns[c].Count;
    }
    out << "\nstock " << t.StockCount << '\n';
    out << "foundation " << keptCardName(t.FoundationCard) << '\n';
    out << "cards-left " << t.CardsLeft << '\n';
    return out.str();
}

// Works in stages, each relying on the one before: split into lines, read the facts, play them
// again, and compare the result with what the text states. Any stage that fails has set reason.
std::optional<KeptGame> readKeptGame(std::string_view text, std::string& reason) {
    // Written with a newline after every line, the last one too.
    if (text.empty() || text.back() != '\n') {
        reason = text.empty() ? "empty" : "the text ends early";
        return std::nullopt;
    }
    // The last newline is taken off, as itemsIn treats newlines as standing between lines.
    const std::optional<Lines> lines = itemsIn(text.substr(0, text.size() - 1), reason);
    if (!lines) {
        return std::nullopt;
    }
    Reader reader(*lines);
    KeptGame facts;
    KeptMoves moves;
    if (const auto problem = reader.readFacts(facts, moves)) {
        reason = *problem;
        return std::nullopt;
    }
    // The table returned is the one rebuilt from the deal and the moves. The stated items from
    // undo on are only compared with it and never copied into it.
    std::optional<KeptGame> kept = rebuildKeptGame(facts, moves, reason);
    if (!kept) {
        return std::nullopt;
    }
    if (const auto problem = reader.statedProblem(kept->table)) {
        reason = *problem;
        return std::nullopt;
    }
    return kept;
}

}  // namespace game
