// Hot paths of a game: the deal, a full repaint of the table and a move
// with the repaint it causes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/table/table_motion.h"
#include "app/table/table_widget.h"
#include "cards/card_store.h"
#include "cards/render/card_art.h"
#include "game/game.h"
#include "tests/support/recording_canvas.h"

namespace {

// A host that shows nothing.
class QuietHost : public game::GameHost {
  public:
    void showScore(std::int32_t /*score*/) override {}
    void setUndoEnabled(bool /*enabled*/) override {}
    void setRedoEnabled(bool /*enabled*/) override {}
};

// Steps a millisecond per call so successive deals differ.
game::SeedSource steppingSeeds() {
    return [ms = 0u]() mutable { return ms++ % game::kDealCount; };
}

void BM_ShuffleDeal(benchmark::State& state) {
    testing_support::RecordingCanvas canvas;
    cards::CardStore store;
    QuietHost host;
    game::Game game(store, host, &canvas, steppingSeeds());
    store.InitializeDeck(&canvas);
    store.SetCurrentBack(cards::kTableBack);
    game.Deal();
    for (auto _ : state) {
        canvas.invalidated.clear();
        canvas.paints.clear();
        game.Deal();
        benchmark::DoNotOptimize(game.table().FoundationCard);
    }
}
BENCHMARK(BM_ShuffleDeal);

// A dealt table on the real widget, painted into an image the size of the
// table area.
struct PaintedTable {
    explicit PaintedTable(qreal imageRatio, bool warm = true)
        : game(store, host, &table, steppingSeeds()),
          image(static_cast<int>(app::kClientWidth * imageRatio),
                static_cast<int>(app::kTableHeight * imageRatio),
                QImage::Format_ARGB32_Premultiplied) {
        image.setDevicePixelRatio(imageRatio);
        store.InitializeDeck(&table);
        store.SetCurrentBack(cards::kTableBack);
        table.onPaint = [this] { game.FormPaint(); };
        game.startFirstDeal();
        if (warm) {
            warmAllCards();
        }
    }

    void paint() {
        QPainter p(&image);
        table.paintTable(p);
    }

    // The card pixmaps are made on first use; a player pays that once per
    // card, not on every repaint, so the steady-state figures start warm.
    void warmAllCards() {
        table.onPaint = [this] {
            for (cards::CardId c = 1; c <= 52; ++c) {
                table.paintFace(c, 0, 0);
            }
            for (cards::CardId c = cards::kFirstJoker; c <= cards::kLastJoker; ++c) {
                table.paintFace(c, 0, 0);
            }
            table.paintBack(3, 0, 0);
        };
        paint();
        table.onPaint = [this] { game.FormPaint(); };
        paint();
    }

    // Cards in flight, held at `at` milliseconds into the motion.
    void hold(std::vector<app::CardFlight> flights, qint64 at) {
        table.setMotionEnabled(true);
        table.setMotionClock([this] { return now; });
        now = 0;
        table.startMotion(std::move(flights));
        now = at;
    }

    // Outlives the table that draws its cards on it.
    platform::Executor pool{2};
    app::TableWidget table{pool};
    cards::CardStore store;
    QuietHost host;
    game::Game game;
    QImage image;
    qint64 now = 0;
};

// The floor a paint is measured against: the very card images a paint of
// the table draws, at the same places, copied onto the green with no rule,
// no card component and no motion to consult.
struct FloorTable {
    FloorTable(const PaintedTable& from, qreal imageRatio, const app::TableMotion* motion = nullptr,
               qint64 at = 0)
        : art(imageRatio), image(from.image.size(), QImage::Format_ARGB32_Premultiplied) {
        image.setDevicePixelRatio(imageRatio);
        const game::Table& t = from.game.table();
        const auto place = [&](cards::CardId card, QPoint p, bool faceUp) {
            cards::CardId shown = card;
            if (motion != nullptr) {
                const app::TableMotion::Show s =
                    faceUp ? motion->show(card, p, at, &shown) : motion->showBack(p, at);
                if (s == app::TableMotion::Show::Hidden) {
                    return;
                }
                if (s == app::TableMotion::Show::AsItLies) {
                    shown = card;
                }
            }
            draws.push_back({QPointF(p), 1.0, &(faceUp ? art.face(shown) : art.back(3))});
        };
        for (int r = 1; r <= game::kRowCount; ++r) {
            for (int c = 1; c <= game::kColumnCount; ++c) {
                if (r <= t.Columns[c].Count) {
                    place(t.Columns[c].Cards[r], QPoint(game::columnX(c), game::rowY(r)), true);
                }
            }
        }
        for (int k = 1; k <= t.StockCount; ++k) {
            place(t.Stock[k], QPoint(game::stockX(k), game::kStockY), false);
        }
        place(t.FoundationCard, QPoint(game::kFoundationX, game::kFoundationY), true);
        if (motion != nullptr) {
            for (const app::MoverFrame& m : motion->movers(at)) {
                draws.push_back({m.at, m.width, &(m.faceUp ? art.face(m.card) : art.back(3))});
            }
        }
    }

    void paint() {
        QPainter p(&image);
        p.fillRect(QRect(0, 0, app::kClientWidth, app::kTableHeight), QColor(0, 128, 0));
        for (const Draw& d : draws) {
            if (d.width >= 1.0) {
                p.drawPixmap(d.at, *d.image);
                continue;
            }
            p.save();
            p.translate(d.at.x() + cards::kCardWidth * (1.0 - d.width) / 2.0, d.at.y());
            p.scale(d.width, 1.0);
            p.drawPixmap(QPointF(0, 0), *d.image);
            p.restore();
        }
    }

    struct Draw {
        QPointF at;
        qreal width;
        const QPixmap* image;
    };
    cards::CardArt art;
    QImage image;
    std::vector<Draw> draws;
};

void BM_PaintTable(benchmark::State& state) {
    PaintedTable t(1.0);
    for (auto _ : state) {
        t.paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintTable)->Unit(benchmark::kMicrosecond);

// The table draws its art at the ratio of the device it paints on, so this
// copies 2x card pixmaps onto a 2x image: four times the pixels, no scaling.
void BM_PaintTable2x(benchmark::State& state) {
    PaintedTable t(2.0);
    for (auto _ : state) {
        t.paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintTable2x)->Unit(benchmark::kMicrosecond);

// A window dragged to twice the size: the widget, not the screen, is twice
// as large, and the table scales to fit it with its art drawn for the scale.
void BM_PaintTableScaled2x(benchmark::State& state) {
    PaintedTable t(1.0, false);
    t.table.resize(2 * app::kClientWidth, 2 * app::kTableHeight);
    t.image =
        QImage(2 * app::kClientWidth, 2 * app::kTableHeight, QImage::Format_ARGB32_Premultiplied);
    t.warmAllCards();
    for (auto _ : state) {
        t.paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintTableScaled2x)->Unit(benchmark::kMicrosecond);

void BM_FloorPaintTable(benchmark::State& state) {
    const qreal ratio = static_cast<qreal>(state.range(0));
    PaintedTable t(ratio);
    FloorTable floor(t, ratio);
    floor.paint();
    for (auto _ : state) {
        floor.paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloorPaintTable)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A frame of motion and its floor: the middle of a deal being laid out (the
// most cards in flight), and a card a third of the way through a stock turn
// (turning over as it slides).
enum class Moment { MidDeal, MidTurn };

struct Held {
    std::vector<app::CardFlight> flights;
    qint64 at;
};

// Sets the moment up on t's widget, and returns its flights and time.
Held heldMotion(PaintedTable& t, Moment moment) {
    Held held;
    if (moment == Moment::MidDeal) {
        held = {app::dealFlights(t.game.table()), app::kDealMs / 2};
    } else {
        const game::Table before = t.game.table();
        t.game.apply(game::Move::stock());
        held = {app::flightsFor(game::Outcome::Turned, before, t.game.table()), app::kTurnMs / 3};
    }
    t.hold(held.flights, held.at);
    return held;
}

void BM_MotionFrame(benchmark::State& state) {
    const qreal ratio = static_cast<qreal>(state.range(0));
    PaintedTable t(ratio);
    heldMotion(t, static_cast<Moment>(state.range(1)));
    t.paint();
    for (auto _ : state) {
        t.paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MotionFrame)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"ratio", "moment"})
    ->Unit(benchmark::kMicrosecond);

void BM_FloorMotionFrame(benchmark::State& state) {
    const qreal ratio = static_cast<qreal>(state.range(0));
    PaintedTable t(ratio);
    const Held held = heldMotion(t, static_cast<Moment>(state.range(1)));
    app::TableMotion motion;
    motion.start(held.flights, 0);
    FloorTable floor(t, ratio, &motion, held.at);
    floor.paint();
    for (auto _ : state) {
        floor.paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloorMotionFrame)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"ratio", "moment"})
    ->Unit(benchmark::kMicrosecond);

// A fresh widget to its first painted table: the card component bound, the
// first deal, and the faces on show drawn for the first time.
void BM_FirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        PaintedTable t(1.0, false);
        t.paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMicrosecond);

// What a player would do next: play a column whose bottom card plays, else
// turn the stock. None when the hand is blocked with the stock empty.
game::Move nextMove(const game::Game& g) {
    for (int c = 1; c <= game::kColumnCount; ++c) {
        if (g.bottomPlays(c)) {
            return game::Move::ofColumn(c);
        }
    }
    return g.table().StockCount > 0 ? game::Move::stock() : game::Move::none();
}

void runPresses(benchmark::State& state, bool repaint) {
    PaintedTable t(1.0);
    int columnPresses = 0;
    int stockPresses = 0;
    for (auto _ : state) {
        game::Move move = nextMove(t.game);
        if (move == game::Move::none()) {
            state.PauseTiming();
            t.game.Deal();
            move = nextMove(t.game);
            state.ResumeTiming();
        }
        (move == game::Move::stock() ? stockPresses : columnPresses) += 1;
        if (t.game.apply(move).outcome == game::Outcome::Blocked) {
            t.game.dealAgain();  // as "Deal Again?" answered Yes
        }
        if (repaint) {
            t.paint();
        }
        benchmark::ClobberMemory();
    }
    const double total = columnPresses + stockPresses;
    state.counters["column_share"] = total > 0 ? columnPresses / total : 0.0;
}

void BM_Press(benchmark::State& state) {
    runPresses(state, true);
}
BENCHMARK(BM_Press)->Unit(benchmark::kMicrosecond);

// The handler alone, to separate the rules from the paint.
void BM_PressHandlerOnly(benchmark::State& state) {
    runPresses(state, false);
}
BENCHMARK(BM_PressHandlerOnly);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
