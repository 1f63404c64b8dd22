// The hint's wall time on the real window: from the H key to the mark
// painted, over the first tables of many deals.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <memory>

#include "app/form1.h"
#include "app/table_widget.h"
#include "cards/card_store.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace {

void BM_HintKeyToMark(benchmark::State& state) {
    int deal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testing_support::TempDir dir;
        cards::CardStore store;
        testing_support::ScriptedDialogs dialogs;
        const int ms = deal++ * 7919 % 86'400'000;
        auto form = std::make_unique<app::TForm1>(
            app::FormDeps{store, dialogs, dir.file("brindlow.ini"), dir.file("help.html"), [ms] {
                              return platform::TimeOfDay{ms / 3'600'000, ms / 60'000 % 60,
                                                         ms / 1000 % 60, ms % 1000};
                          }});
        form->show();
        auto* table = form->findChild<app::TableWidget*>("Table");
        while (store.GetCardX(1) == 0 && store.GetCardY(1) == 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);  // the deal
        }
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get())) {
            state.SkipWithError("the window never became active");
            return;
        }
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(form.get(), Qt::Key_H);
        while (table->markRect().isEmpty() && table->markText().isEmpty()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        table->repaint();  // the mark on screen
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);

        state.PauseTiming();
        form->close();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HintKeyToMark)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
