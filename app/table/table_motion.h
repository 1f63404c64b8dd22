#pragma once

#include <QPoint>
#include <QPointF>
#include <vector>

#include "cards/card_identity.h"
#include "game/game.h"

namespace app {

// One card on its way across the table. The rules have already put it at
// `to`; the table shows it travelling there.
struct CardFlight {
    cards::CardId card = 0;
    QPoint from;
    QPoint to;
    int startMs = 0;  // after the motion began
    int durationMs = 0;
    bool faceUpFrom = true;
    bool faceUpTo = true;  // a card whose faces differ turns over halfway
    // Shown at `to` until the card lands: the foundation card it covers.
    cards::CardId under = 0;
    // No longer on the table (gathered before a deal): only the motion
    // draws it, and it stays where it landed until the motion ends.
    bool gathered = false;
};

// A card as the motion draws it at one moment: at `at`, `width` of its
// width shown (1 flat, towards 0 edge on while it turns over), centred.
struct MoverFrame {
    cards::CardId card = 0;
    QPointF at;
    qreal width = 1.0;
    bool faceUp = true;
};

// How long each kind of motion takes, never more than a quarter second.
inline constexpr int kGlideMs = 160;
inline constexpr int kTurnMs = 200;
inline constexpr int kGatherMs = 120;
inline constexpr int kDealMs = 250;
inline constexpr int kLongestMotionMs = 250;

// What a move or a deal looks like, from the table before it and after it.
// Empty when nothing moves.
std::vector<CardFlight> flightsFor(game::Outcome outcome, const game::Table& before,
                                   const game::Table& after);
// A fresh table laid out from the deck, where the stock lies.
std::vector<CardFlight> dealFlights(const game::Table& dealt, int startMs = 0);

// The motion on the table: which cards are on their way, and where each is
// at a given time. Times are milliseconds of any steady clock.
class TableMotion {
  public:
    void start(std::vector<CardFlight> flights, qint64 nowMs);
    // Ends the motion at once: every card is where the rules put it.
    void finish() { flights_.clear(); }
    bool running(qint64 nowMs) const;
    // How a card the table paints at `at` is shown now: Hidden while it is
    // still on its way there, Under while a card it covers travels (the
    // covered card, `under`, is shown in its place), else as it lies.
    enum class Show { AsItLies, Hidden, Under };
    Show show(cards::CardId card, QPoint at, qint64 nowMs, cards::CardId* under) const;
    // The same for a face-down card, known only by its place.
    Show showBack(QPoint at, qint64 nowMs) const;
    // The cards in flight now, and gathered ones where they lie, in the
    // order to draw them, over everything the table painted.
    std::vector<MoverFrame> movers(qint64 nowMs) const;

  private:
    const CardFlight* flightTo(QPoint at, bool faceUp, cards::CardId card) const;
    std::vector<CardFlight> flights_;
    qint64 startedMs_ = 0;
};

}  // namespace app
