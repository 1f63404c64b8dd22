// Hot paths of a game: the deal, a full repaint of the table and a move
// with the repaint it causes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <string>

#include "app/table_widget.h"
#include "cards/card_store.h"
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
platform::Clock steppingClock() {
    return [ms = 0]() mutable {
        const int t = ms++;
        return platform::TimeOfDay{(t / 3600000) % 24, (t / 60000) % 60, (t / 1000) % 60, t % 1000};
    };
}

void BM_ShuffleDeal(benchmark::State& state) {
    testing_support::RecordingCanvas canvas;
    cards::CardStore store;
    QuietHost host;
    game::Game game(store, host, &canvas, steppingClock());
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
        : game(store, host, &table, steppingClock()),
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

    app::TableWidget table;
    cards::CardStore store;
    QuietHost host;
    game::Game game;
    QImage image;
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
        if (t.game.apply(move) == game::Outcome::Blocked) {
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
