/*
 * Parses a written position line by line and stops at the first problem, returned with its line
 * number. Each line is trimmed and split at its first colon, and readCards turns the words after
 * it into cards. One CardReader serves the whole text, which is how a card repeated between
 * columns, foundation and stock is caught. The items may come in any order, so a missing one is
 * noticed only after the last line.
 */
#include "game/position_text.h"

#include <bitset>
#include <optional>

#include "game/text_words.h"

namespace game {

namespace {

// A character's place is its rank less one: 'A' is at 0, 'K' at 12.
constexpr std::string_view kRanks = "A23456789TJQK";
// The place found here is cast straight to cards::Suit, so this order must agree with that enum.
constexpr std::string_view kSuits = "CDHS";
// The carriage return counts as blank so that lines ending in CR LF read like those ending in LF.
constexpr std::string_view kBlanks = " \t\r";

std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // A non-blank exists by now, so the backward search succeeds too. For " 7H " the ends are 1
    // and 2, giving length 2.
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// A word shown in a message: cut short, and only printable ASCII kept, so
// a stray binary file cannot garble the terminal.
std::string shown(std::string_view word) {
    std::string out;
    for (const char ch : word.substr(0, 16)) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned they fail the second.
        out.push_back(ch >= 0x20 && ch < 0x7F ? ch : '?');
    }
    if (word.size() > 16) {
        out.append("...");
    }
    return out;
}

// Reads the cards of the text, each once; jokers are numbered in the order
// they are met.
class CardReader {
  public:
    // The card word names, or the problem with it.
    std::variant<CardId, std::string> read(std::string_view word) {
        // Counted before the word is looked at, so one word too many is reported as that even if
        // it is also unknown or repeated.
        if (++count_ > kDeckSize) {
            return std::string("more than 55 cards");
        }
        CardId card = 0;
        if (word == "X") {
            // Jokers have no bit in seen_; this count alone limits them.
            if (jokers_ == cards::kLastJoker - cards::kFirstJoker + 1) {
                return std::string("repeated card X: there are three jokers");
            }
            card = cards::kFirstJoker + jokers_++;
        } else {
            // The length test guards word[1] and makes "10H" an unknown card, as ten is written T.
            const std::size_t rank =
                word.size() == 2 ? kRanks.find(word[0]) : std::string_view::npos;
            const std::size_t suit =
                word.size() == 2 ? kSuits.find(word[1]) : std::string_view::npos;
            if (rank == std::string_view::npos || suit == std::string_view::npos) {
                return "unknown card " + shown(word);
            }
            // "7H" finds rank place 6 and suit place 2, so it is packed as rank 7 of suit 2.
            card = cards::packCard(static_cast<cards::Suit>(suit), static_cast<int>(rank) + 1);
            const auto slot = static_cast<std::size_t>(cards::slotOf(card));
            if (seen_[slot]) {
                return "repeated card " + shown(word);
            }
            seen_[slot] = true;
        }
        return card;
    }

  private:
    std::bitset<52> seen_;
    int jokers_ = 0;
    int count_ = 0;
};

// Reads the cards of words into out, at most limit of them.
std::optional<std::string> readCards(CardReader& reader, const std::vector<std::string_view>& words,
                                     std::size_t limit, const char* tooMany,
                                     std::vector<CardId>& out) {
    for (const std::string_view w : words) {
        auto card = reader.read(w);
        if (auto* problem = std::get_if<std::string>(&card)) {
            return *problem;
        }
        // Tested after the read, so a bad word past the limit is reported as bad rather than as
        // one too many.
        if (out.size() == limit) {
            return std::string(tooMany);
        }
        out.push_back(std::get<CardId>(card));
    }
    return std::nullopt;
}

}  // namespace

std::variant<WrittenPosition, PositionTextError> parsePosition(std::string_view text) {
    WrittenPosition p;
    CardReader reader;
    bool haveColumns = false;
    bool haveFoundation = false;
    bool haveStock = false;
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a newline ends at the text's end; at then passes the size and the
        // loop stops.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = trimmed(text.substr(at, end - at));
        at = end + 1;
        // Blank lines are counted too, so the number in an error matches the text as written.
        ++number;
        if (line.empty()) {
            continue;
        }
        const std::size_t colon = line.find(':');
        // Without a colon the whole line becomes the item, and the tests below refuse it. The item
        // is not trimmed again, so "stock :" is refused as well.
        const std::string_view item =
            colon == std::string_view::npos ? line : line.substr(0, colon);
        const std::string_view rest =
            colon == std::string_view::npos ? std::string_view{} : line.substr(colon + 1);
        const auto fail = [number](std::string problem) {
            return PositionTextError{number, std::move(problem)};
        };
        bool* had = nullptr;
        if (colon != std::string_view::npos && item == "columns") {
            had = &haveColumns;
        } else if (colon != std::string_view::npos && item == "foundation") {
            had = &haveFoundation;
        } else if (colon != std::string_view::npos && item == "stock") {
            had = &haveStock;
        } else {
            return fail("not a line of columns:, foundation: or stock:");
        }
        if (*had) {
            return fail("a second " + std::string(item) + ": line");
        }
        *had = true;
        if (item == "columns") {
            int c = 0;
            // The break skips the increment, so c ends as the index of the last column read: "7H /
            // / 2C" leaves c at 2, three columns with the middle one empty. A seventh slash brings
            // c to 7, which is refused before p.columns is indexed.
            for (std::size_t from = 0;; ++c) {
                const std::size_t slash = std::min(rest.find('/', from), rest.size());
                if (c == kColumnCount) {
                    return fail("more than seven columns");
                }
                std::vector<CardId> cards;
                if (auto problem =
                        readCards(reader, wordsOf(rest.substr(from, slash - from), kBlanks),
                                  kRowCount, "more than five cards in a column", cards)) {
                    return fail("column " + std::to_string(c + 1) + ": " + *problem);
                }
                VisibleColumn& col = p.columns[static_cast<std::size_t>(c)];
                col.count = static_cast<int>(cards.size());
                std::copy(cards.begin(), cards.end(), col.cards.begin());
                if (slash == rest.size()) {
                    break;
                }
                from = slash + 1;
            }
            if (c + 1 < kColumnCount) {
                return fail("fewer than seven columns (an empty one is nothing between two /)");
            }
        } else if (item == "foundation") {
            std::vector<CardId> cards;
            if (auto problem = readCards(reader, wordsOf(rest, kBlanks), 1,
                                         "more than one card on the foundation", cards)) {
                return fail(*problem);
            }
            // Only the foundation needs a card; "stock:" with nothing after it is an empty stock.
            if (cards.empty()) {
                return fail("no foundation card");
            }
            p.foundation = cards.front();
        } else {
            // Reads directly into p.stock, which is still empty because a second stock line was
            // refused above.
            if (auto problem = readCards(reader, wordsOf(rest, kBlanks), kStockSize,
                                         "more than 19 cards in the stock", p.stock)) {
                return fail(*problem);
            }
        }
    }
    // Checked in this fixed order, so an empty text is reported as having no columns line.
    for (const auto& [had, name] :
         {std::pair{haveColumns, "columns"}, std::pair{haveFoundation, "foundation"},
          std::pair{haveStock, "stock"}}) {
        if (!had) {
            return PositionTextError{0, std::string("no ") + name + ": line"};
        }
    }
    return p;
}

VisiblePosition visibleOf(const WrittenPosition& written) {
    return visibleFrom(written.columns, written.foundation, written.stock);
}

}  // namespace game
