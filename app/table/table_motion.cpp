/*
 * Works out the flights of cards between two states of the table, and what to draw while they run.
 * flightsFor compares the table before and after an outcome and gives a list of flights, each with
 * its own start and duration; dealFlights does so for a new deal. TableMotion keeps one such list
 * with its starting time and answers from the clock value passed in, so it needs no timer of its
 * own. At a given moment movers() tells which cards to draw on their way, while show() and
 * showBack() tell what their destinations look like meanwhile.
 */
#include "app/table/table_motion.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "game/layout.h"

namespace app {

namespace {

struct Place {
    QPoint at;
    bool faceUp;
};

const QPoint kFoundation(game::kFoundationX, game::kFoundationY);
// The deck a deal is laid out from: where the stock's first card lies.
const QPoint kDeck(game::kStockX0, game::kStockY);

using Drawn = std::vector<game::DrawnCard>;

// Where a card shows among the cards drawn, if it shows at all: covered
// foundation cards and cards not dealt do not.
std::optional<Place> placeOf(const Drawn& drawn, cards::CardId card) {
    if (card == 0) {
        return std::nullopt;
    }
    for (const game::DrawnCard& d : drawn) {
        if (d.card == card) {
            return Place{QPoint(d.x, d.y), d.faceUp};
        }
    }
    return std::nullopt;
}

// A single card's move: whichever card now lies somewhere it did not.
std::vector<CardFlight> moveFlights(const game::Table& before, const game::Table& after,
                                    int durationMs) {
    std::vector<CardFlight> flights;
    const Drawn drawnBefore = game::layout(before);
    const Drawn drawnAfter = game::layout(after);
    for (const game::DrawnCard& drawn : drawnAfter) {
        const cards::CardId card = drawn.card;
        const std::optional<Place> was = placeOf(drawnBefore, card);
        const std::optional<Place> is = placeOf(drawnAfter, card);
        // A card that was not drawn before has no place to fly from. One that only turned over
        // counts as a flight with equal ends, which shows as a flip on the spot.
        if (!was || !is || (was->at == is->at && was->faceUp == is->faceUp)) {
            continue;
        }
        CardFlight f;
        f.card = card;
        f.from = was->at;
        f.to = is->at;
        f.durationMs = durationMs;
        f.faceUpFrom = was->faceUp;
        f.faceUpTo = is->faceUp;
        // The former top card has to stay visible until the flying one lands on it; show() hands
        // it out from here.
        if (f.to == kFoundation) {
            f.under = before.FoundationCard;
        }
        flights.push_back(f);
    }
    return flights;
}

// What was left of a cleared hand (its last column card and the stock)
// going onto the foundation.
std::vector<CardFlight> gatherFlights(const game::Table& before) {
    // The order of this list is the order in which the cards set off: column cards first, then the
    // stock from its highest index down. Both arrays count from 1, so Count is also the index of a
    // column's last card.
    std::vector<cards::CardId> left;
    for (int c = 1; c <= game::kColumnCount; ++c) {
        if (before.Columns[c].Count > 0) {
            left.push_back(before.Columns[c].Cards[before.Columns[c].Count]);
        }
    }
    for (int k = before.StockCount; k >= 1; --k) {
        left.push_back(before.Stock[k]);
    }
    std::vector<CardFlight> flights;
    const Drawn drawn = game::layout(before);
    const int n = static_cast<int>(left.size());
    const int each = kGatherMs * 2 / 3;
    for (int i = 0; i < n; ++i) {
        const std::optional<Place> was = placeOf(drawn, left[static_cast<std::size_t>(i)]);
        if (!was) {
            continue;
        }
        CardFlight f;
        f.card = left[static_cast<std::size_t>(i)];
        f.from = was->at;
        f.to = kFoundation;
        // Spreads the starts evenly so that the last card lands exactly at kGatherMs. If that were
        // 600, each flight would take 400 and three cards would start at 0, 100 and 200. A single
        // card starts at once, which also avoids dividing by zero.
        f.startMs = n > 1 ? i * (kGatherMs - each) / (n - 1) : 0;
        f.durationMs = each;
        f.faceUpFrom = was->faceUp;
        f.faceUpTo = true;
        f.gathered = true;
        flights.push_back(f);
    }
    return flights;
}

// Fast at first, then slowing: halfway through the time, 0.875 of the way is done.
qreal easeOut(qreal p) {
    const qreal q = 1.0 - p;
    return 1.0 - q * q * q;
}

}  // namespace

std::vector<CardFlight> dealFlights(const game::Table& dealt, int startMs) {
    const Drawn drawn = game::layout(dealt);
    std::vector<CardFlight> flights;
    const int n = static_cast<int>(drawn.size());
    const int each = kDealMs / 2;
    for (int i = 0; i < n; ++i) {
        const game::DrawnCard& card = drawn[static_cast<std::size_t>(i)];
        CardFlight f;
        f.card = card.card;
        f.from = kDeck;
        f.to = QPoint(card.x, card.y);
        // The same spreading as in gatherFlights, but shifted by startMs and with flights half of
        // kDealMs long. If kDealMs were 800, five cards would start 100 apart and the last would
        // land at 800.
        f.startMs = startMs + (n > 1 ? i * (kDealMs - each) / (n - 1) : 0);
        f.durationMs = each;
        f.faceUpFrom = false;
        f.faceUpTo = card.faceUp;
        flights.push_back(f);
    }
    return flights;
}

std::vector<CardFlight> flightsFor(game::Outcome outcome, const game::Table& before,
                                   const game::Table& after) {
    switch (outcome) {
        case game::Outcome::Nothing:
        case game::Outcome::Blocked:
            return {};
        case game::Outcome::Played:
        case game::Outcome::Undone:
        case game::Outcome::Redone:
            return moveFlights(before, after, kGlideMs);
        case game::Outcome::Turned:
            return moveFlights(before, after, kTurnMs);
        case game::Outcome::HandCleared: {
            std::vector<CardFlight> flights = gatherFlights(before);
            // Both parts run on one clock, so the deal is offset by kGatherMs and begins as the
            // last gathered card lands.
            std::vector<CardFlight> deal = dealFlights(after, kGatherMs);
            flights.insert(flights.end(), deal.begin(), deal.end());
            return flights;
        }
    }
    return {};
}

// Replaces whatever was running: flights not yet finished are dropped, and times count from nowMs.
void TableMotion::start(std::vector<CardFlight> flights, qint64 nowMs) {
    flights_ = std::move(flights);
    startedMs_ = nowMs;
}

// Flights end at different times, so one unfinished flight is enough, even if it has yet to set
// off. An empty list is never running.
bool TableMotion::running(qint64 nowMs) const {
    const qint64 t = nowMs - startedMs_;
    return std::any_of(flights_.begin(), flights_.end(),
                       [t](const CardFlight& f) { return t < f.startMs + f.durationMs; });
}

// Finds the flight that ends at a place with the given side up; card 0 accepts any card. Gathered
// flights are passed over because they end on the foundation without being the card that the new
// table shows there.
const CardFlight* TableMotion::flightTo(QPoint at, bool faceUp, cards::CardId card) const {
    for (const CardFlight& f : flights_) {
        if (!f.gathered && f.to == at && f.faceUpTo == faceUp && (card == 0 || f.card == card)) {
            return &f;
        }
    }
    return nullptr;
}

TableMotion::Show TableMotion::show(cards::CardId card, QPoint at, qint64 nowMs,
                                    cards::CardId* under) const {
    const CardFlight* f = flightTo(at, true, card);
    // A flight still waiting to start counts too: until it lands the card is drawn by movers(),
    // and showing it at its destination as well would make two of it.
    if (f == nullptr || nowMs - startedMs_ >= f->startMs + f->durationMs) {
        return Show::AsItLies;
    }
    if (f->under != 0) {
        if (under != nullptr) {
            *under = f->under;
        }
        return Show::Under;
    }
    return Show::Hidden;
}

TableMotion::Show TableMotion::showBack(QPoint at, qint64 nowMs) const {
    // A back does not tell which card it is, so the place alone has to match.
    const CardFlight* f = flightTo(at, false, 0);
    return f != nullptr && nowMs - startedMs_ < f->startMs + f->durationMs ? Show::Hidden
                                                                           : Show::AsItLies;
}

std::vector<MoverFrame> TableMotion::movers(qint64 nowMs) const {
    std::vector<MoverFrame> frames;
    const qint64 t = nowMs - startedMs_;
    bool deckShown = false;
    for (const CardFlight& f : flights_) {
        // Time on the flight's own clock, negative while it waits.
        const qint64 own = t - f.startMs;
        if (own < 0) {
            // Not yet under way: where it starts. Cards waiting in the deck
            // lie on each other, so one back stands for them all.
            if (!f.faceUpFrom && f.from == kDeck && !f.gathered) {
                if (deckShown) {
                    continue;
                }
                deckShown = true;
            }
            frames.push_back({f.card, QPointF(f.from), 1.0, f.faceUpFrom});
            continue;
        }
        if (own >= f.durationMs) {
            // Other landed cards drop out here, since show() and showBack() then let their places
            // appear as they lie. Gathered ones are unknown to those two and stay in view on the
            // foundation.
            if (f.gathered) {
                frames.push_back({f.card, QPointF(f.to), 1.0, f.faceUpTo});
            }
            continue;
        }
        // The checks above leave own at least 0 and below durationMs, so the divisor is positive.
        const qreal p = easeOut(static_cast<qreal>(own) / f.durationMs);
        const QPointF at = QPointF(f.from) + (QPointF(f.to) - QPointF(f.from)) * p;
        MoverFrame frame{f.card, at, 1.0, f.faceUpTo};
        // A turning card narrows to nothing and widens again, changing sides at the narrowest
        // point. At p = 0.25 it is half as wide with the old side up, at 0.75 half as wide with
        // the new one. As p is eased, the change comes after about a fifth of the time.
        if (f.faceUpFrom != f.faceUpTo) {
            frame.width = std::abs(1.0 - 2.0 * p);
            frame.faceUp = p < 0.5 ? f.faceUpFrom : f.faceUpTo;
        }
        frames.push_back(frame);
    }
    return frames;
}

}  // namespace app
