#include "cards/render/card_art.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <utility>
#include <vector>

#include "cards/card_canvas.h"
#include "cards/render/art_paint.h"
#include "cards/render/glyph_outlines.h"

namespace cards {
namespace {

using namespace art;

QString rankText(int rank) {
    switch (rank) {
        case 1:
            return QStringLiteral("A");
        case 11:
            return QStringLiteral("J");
        case 12:
            return QStringLiteral("Q");
        case 13:
            return QStringLiteral("K");
        default:
            return QString::number(rank);
    }
}

// Covered cards show only their top 20 pixels (the row step on the table), so
// the rank and the small suit under it both end above that line.
constexpr qreal kIndexLeft = 3.0;
constexpr qreal kIndexWidth = 10.0;
constexpr qreal kRankTop = 2.6;
constexpr qreal kRankBaseline = 10.4;
constexpr qreal kRankInkBottom = 11.5;
constexpr QPointF kSmallSuitCentre(8.0, 15.2);
constexpr qreal kSmallSuitHeight = 6.3;
static_assert(kSmallSuitCentre.y() + kSmallSuitHeight / 2 < kCoveredStrip - 1,
              "the small suit ends inside the covered strip");

QPainterPath rankPath(int rank) {
    QPainterPath path = fittedText(
        rankText(rank), QRectF(kIndexLeft, kRankTop, kIndexWidth, kRankBaseline - kRankTop));
    const QRectF ink = path.boundingRect();
    if (ink.bottom() > kRankInkBottom) {
        // A descender (J, Q) would reach the suit: shrink the letter about
        // its top instead of letting the two touch.
        const qreal s = (kRankInkBottom - ink.top()) / ink.height();
        QTransform t;
        t.translate(ink.center().x(), ink.top());
        t.scale(s, s);
        t.translate(-ink.center().x(), -ink.top());
        path = t.map(path);
    }
    return path;
}

void paintIndex(QPainter& p, int rank, Suit suit) {
    const QColor color = suitColor(suit);
    const QPainterPath rankInk = rankPath(rank);
    paintBothCorners(p, [&] {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(rankInk);
        drawSuit(p, suit, kSmallSuitCentre, kSmallSuitHeight, false, color);
    });
}

// Pip centres on a grid: three columns (0 left, 1 middle, 2 right) and a row
// from 0 (top) to 1 (bottom). Pips below the middle are turned upside down.
struct Pip {
    int column;
    qreal row;
};

std::vector<Pip> pipLayout(int rank) {
    const qreal third = 1.0 / 3.0;
    std::vector<Pip> pips;
    auto sides = [&](std::initializer_list<qreal> rows) {
        for (qreal row : rows) {
            pips.push_back({0, row});
            pips.push_back({2, row});
        }
    };
    switch (rank) {
        case 2:
            pips = {{1, 0.0}, {1, 1.0}};
            break;
        case 3:
            pips = {{1, 0.0}, {1, 0.5}, {1, 1.0}};
            break;
        case 4:
            sides({0.0, 1.0});
            break;
        case 5:
            sides({0.0, 1.0});
            pips.push_back({1, 0.5});
            break;
        case 6:
            sides({0.0, 0.5, 1.0});
            break;
        case 7:
            sides({0.0, 0.5, 1.0});
            pips.push_back({1, 0.25});
            break;
        case 8:
            sides({0.0, 0.5, 1.0});
            pips.push_back({1, 0.25});
            pips.push_back({1, 0.75});
            break;
        case 9:
            sides({0.0, third, 2 * third, 1.0});
            pips.push_back({1, 0.5});
            break;
        case 10:
            sides({0.0, third, 2 * third, 1.0});
            pips.push_back({1, third / 2});
            pips.push_back({1, 1.0 - third / 2});
            break;
        default:
            break;
    }
    return pips;
}

void paintPips(QPainter& p, int rank, Suit suit) {
    constexpr qreal kLeft = 22.5;
    constexpr qreal kTop = 17.5;
    constexpr qreal kColumnStep = 13.0;
    constexpr qreal kRowSpan = kHeight - 2 * kTop;
    constexpr qreal kPipHeight = 13.5;
    const QColor color = suitColor(suit);
    for (const Pip& pip : pipLayout(rank)) {
        const QPointF centre(kLeft + pip.column * kColumnStep, kTop + pip.row * kRowSpan);
        drawSuit(p, suit, centre, kPipHeight, pip.row > 0.5 + 1e-9, color);
    }
}

void paintAce(QPainter& p, Suit suit) {
    const QPointF centre(kWidth / 2, kHeight / 2);
    if (suit != Suit::Spades) {
        drawSuit(p, suit, centre, 30.0, false, suitColor(suit));
        return;
    }
    // The ace of spades gets the traditional flourish: a large pip with an
    // inset outline and a ring around it.
    drawSuit(p, suit, centre, 42.0, false, kInk);
    p.save();
    p.translate(centre);
    p.scale(34.0, 34.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1.1 / 34.0));
    p.drawPath(suitPath(suit));
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 0.8));
    p.drawEllipse(centre, 27.0, 27.0);
    p.setPen(QPen(kGold, 0.8));
    p.drawEllipse(centre, 25.5, 25.5);
}

void paintPackCard(QPainter& p, CardId card) {
    const int rank = rankOf(card);
    const Suit suit = suitOf(card);
    if (rank >= 11) {
        paintCourt(p, suit, rank);
    } else if (rank == 1) {
        paintAce(p, suit);
    } else {
        paintPips(p, rank, suit);
    }
    paintIndex(p, rank, suit);
}

void beginCard(QPainter& p, const QRectF& rect) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.translate(rect.topLeft());
    p.scale(rect.width() / kWidth, rect.height() / kHeight);
}

// The card with this dense slot: the pack in order, then the jokers.
CardId cardInSlot(int slot) {
    return slot < 52 ? slot + 1 : kFirstJoker + (slot - 52);
}

QImage renderImage(qreal ratio, bool isFace, int which) {
    QImage image(qRound(kCardWidth * ratio), qRound(kCardHeight * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        const QRectF rect(0, 0, image.width(), image.height());
        if (isFace) {
            CardArt::paintFace(p, which, rect);
        } else {
            CardArt::paintBack(p, which, rect);
        }
    }
    image.setDevicePixelRatio(ratio);
    // An image keeps the paint engine it was drawn with, and the engine its
    // path buffers, for as long as the pixels live: some 15 KB a card, kept
    // for nothing. A copy has the pixels alone.
    return image.copy();
}

// The background jobs: the table's back, which every deal shows, then the
// faces in slot order. The other backs are drawn only when asked for: the
// table does not show them.
constexpr int kBackJob = 0;
constexpr int kJobCount = 1 + kCardCount;

constexpr int slotOfJob(int job) {
    return job - 1;
}

constexpr int jobOfSlot(int slot) {
    return slot + 1;
}

// Every text the pack shows, shaped once before any helper starts: a thread
// that shapes text needs a font engine of its own, which costs memory and
// milliseconds, so the first worker shapes them all (about 1.5 ms) and the
// helpers only draw. A text left off here is still shaped when first drawn.
void shapePackTexts() {
    for (int rank = 1; rank <= 13; ++rank) {
        glyphOutline(rankText(rank), false);
    }
    for (const char* text : {"H", "JOKER", "1", "2", "3"}) {
        glyphOutline(QString::fromLatin1(text), false);
    }
}

}  // namespace

// The pool's tasks take the next job nobody has claimed until none is left;
// face() and back() claim a job themselves when they need it before any task
// has started on it. A job's image is written by the thread that claimed it
// and read only once its state says it is drawn.
struct CardArt::Workers {
    enum State : int { kFree = 0, kClaimed = 1, kDrawn = 2 };

    explicit Workers(qreal r) : ratio(r) {}

    const qreal ratio;
    std::array<QImage, kJobCount> images;
    std::array<std::atomic<int>, kJobCount> states{};
    std::atomic<int> next{0};
    std::atomic<int> drawn{0};
    // Helpers draw once the letters are shaped, or at once when cards are
    // wanted before the pack is done.
    std::atomic<bool> helpersGo{false};
    std::atomic<bool> stop{false};
    // Tasks in lead() or help(); the art waits for none before it goes.
    std::atomic<int> active{0};
    // Touched by the owning thread only.
    bool helpersStarted = false;

    bool claim(int job) {
        int expected = kFree;
        return states[static_cast<std::size_t>(job)].compare_exchange_strong(
            expected, kClaimed, std::memory_order_acq_rel);
    }

    void draw(int job) {
        const auto i = static_cast<std::size_t>(job);
        images[i] = job == kBackJob ? renderImage(ratio, false, kTableBack)
                                    : renderImage(ratio, true, cardInSlot(slotOfJob(job)));
        states[i].store(kDrawn, std::memory_order_release);
        states[i].notify_all();
        ++drawn;
    }

    void run() {
        for (int job = next++; job < kJobCount && !stop; job = next++) {
            if (claim(job)) {
                draw(job);
            }
        }
    }

    void lead() {
        shapePackTexts();
        letHelpersGo();
        run();
    }

    void help() {
        helpersGo.wait(false);
        run();
    }

    void letHelpersGo() {
        helpersGo = true;
        helpersGo.notify_all();
    }

    bool isDrawn(int job) const {
        return states[static_cast<std::size_t>(job)].load(std::memory_order_acquire) == kDrawn;
    }

    // The job's image, drawn here if no worker has started on it, else
    // waited for.
    QImage take(int job) {
        const auto i = static_cast<std::size_t>(job);
        if (claim(job)) {
            draw(job);
        } else {
            for (int state = states[i].load(std::memory_order_acquire); state != kDrawn;
                 state = states[i].load(std::memory_order_acquire)) {
                states[i].wait(state, std::memory_order_acquire);
            }
        }
        return std::move(images[i]);
    }

    // A task counts itself active before it looks at stop, and halt sets
    // stop before it counts them: either the task sees stop, or halt waits
    // for it.
    void halt() {
        stop = true;
        letHelpersGo();
        for (int n = active.load(); n != 0; n = active.load()) {
            active.wait(n);
        }
    }
};

void CardArt::runOnPool(const std::shared_ptr<Workers>& workers, void (Workers::*body)()) {
    ++workers->active;
    if (!workers->stop) {
        (workers.get()->*body)();
    }
    if (--workers->active == 0) {
        workers->active.notify_all();
    }
}

CardArt::CardArt(qreal devicePixelRatio) : ratio_(devicePixelRatio > 0 ? devicePixelRatio : 1.0) {}

CardArt::~CardArt() {
    if (workers_) {
        workers_->halt();
    }
}

void CardArt::drawInBackground(platform::Executor& pool) {
    if (workers_) {
        return;
    }
    pool_ = &pool;
    workers_ = std::make_shared<Workers>(ratio_);
    pool.post([w = workers_] { runOnPool(w, &Workers::lead); });
}

void CardArt::useMoreThreads() {
    // One core is left to the GUI thread; past three threads the pack is
    // done little sooner, and each thread keeps a font engine of its own.
    const int workers = pool_ != nullptr ? static_cast<int>(pool_->threads()) : 0;
    useMoreThreads(std::clamp(workers - 2, 0, 2));
}

void CardArt::useMoreThreads(int helpers) {
    if (!workers_ || workers_->helpersStarted || isReady()) {
        return;
    }
    workers_->helpersStarted = true;
    helpers = std::clamp(helpers, 0, kMaxHelpers);
    for (int i = 0; i < helpers; ++i) {
        pool_->post([w = workers_] { runOnPool(w, &Workers::help); });
    }
}

bool CardArt::isReady() const {
    return !workers_ || workers_->drawn == kJobCount;
}

qreal CardArt::devicePixelRatio() const {
    return ratio_;
}

const QPixmap& CardArt::cached(QPixmap& pixmap, int job, bool isFace, int which) {
    if (pixmap.isNull()) {
        if (workers_ && job >= 0 && !workers_->isDrawn(job)) {
            // Cards are wanted before the pack is done: nothing is being
            // built any more that helpers could slow down, and waiting for
            // the letters would cost more than a font engine per thread.
            workers_->letHelpersGo();
            useMoreThreads();
        }
        QImage drawn = workers_ && job >= 0 ? workers_->take(job) : QImage();
        // The pixmap takes over the image's pixels rather than copying them.
        pixmap = QPixmap::fromImage(drawn.isNull() ? renderImage(ratio_, isFace, which)
                                                   : std::move(drawn));
        pixmap.setDevicePixelRatio(ratio_);
    }
    return pixmap;
}

const QPixmap& CardArt::face(CardId card) {
    const int slot = slotOf(card);
    if (slot < 0) {
        return none_;
    }
    return cached(faces_[static_cast<std::size_t>(slot)], jobOfSlot(slot), true, card);
}

const QPixmap& CardArt::back(int design) {
    if (design < 1 || design > kBackCount) {
        design = 1;
    }
    return cached(backs_[static_cast<std::size_t>(design - 1)],
                  design == kTableBack ? kBackJob : -1, false, design);
}

void CardArt::paintFace(QPainter& p, CardId card, const QRectF& rect) {
    if (!isValidCard(card)) {
        return;
    }
    beginCard(p, rect);
    paintBlank(p);
    if (isJoker(card)) {
        paintJoker(p, jokerIndex(card));
    } else {
        paintPackCard(p, card);
    }
    p.restore();
}

void CardArt::paintBack(QPainter& p, int design, const QRectF& rect) {
    if (design < 1 || design > kBackCount) {
        design = 1;
    }
    beginCard(p, rect);
    paintBackDesign(p, design);
    p.restore();
}

}  // namespace cards
