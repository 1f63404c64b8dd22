// The hint's wall time on the real window: from the H key to the mark
// painted, over the first tables of many deals; what hints cancelled at once
// (the table moved on, or H pressed again) still cost the machine; and how
// long the program's end waits for a hint it cancels mid-search.
// bench/hint_key.sh runs the key-to-mark figures with every core and on one.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "app/background/hint_search.h"
#include "app/table/table_widget.h"
#include "app/window/form1.h"
#include "cards/card_store.h"
#include "game/hand.h"
#include "game/visible_position.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace {

void hintKeyToMark(benchmark::State& state, platform::Executor& pool, int& deal) {
    for (auto _ : state) {
        state.PauseTiming();
        testing_support::TempDir dir;
        cards::CardStore store;
        testing_support::ScriptedDialogs dialogs;
        const int ms = deal++ * 7919 % 86'400'000;
        auto form = std::make_unique<app::TForm1>(
            app::FormDeps{store,
                          dialogs,
                          dir.file("brindlow.ini"),
                          dir.file("help.html"),
                          [ms] {
                              return platform::TimeOfDay{ms / 3'600'000, ms / 60'000 % 60,
                                                         ms / 1000 % 60, ms % 1000};
                          },
                          platform::realWriteOps(),
                          std::nullopt,
                          false,
                          {},
                          pool});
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
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double peakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// 200 hints on first hands, each cancelled pauseMs after its start, then
// everything they left running waited for: the CPU seconds the whole process
// spent from the first start until the search is idle again. The peak RSS
// counter is the process's peak so far; run one benchmark on its own
// (--benchmark_filter=Cancelled) for it to mean that benchmark's peak.
void cancelledHints(benchmark::State& state, platform::Executor& pool, int pauseMs) {
    constexpr int kHints = 200;
    std::uint32_t seed = 0;
    double cpu = 0;
    for (auto _ : state) {
        app::HintSearch hint(pool);
        const double before = processCpuSeconds();
        for (int i = 0; i < kHints; ++i) {
            hint.start(game::visibleOf(game::firstHandOf(seed++ * 7919 % 86'400'000)),
                       [](const game::FairHint&) {});
            if (pauseMs > 0) {
                QThread::msleep(static_cast<unsigned long>(pauseMs));
            }
            hint.cancel();
        }
        while (!hint.idle()) {
            QThread::usleep(100);
        }
        QCoreApplication::processEvents();
        cpu += processCpuSeconds() - before;
    }
    state.counters["cpu_ms_per_200"] =
        benchmark::Counter(cpu * 1000.0 / static_cast<double>(state.iterations()));
    state.counters["peak_rss_MB"] = benchmark::Counter(peakRssMegabytes());
}

// The program's end with a hint mid-search: from the window's hint search
// going (it cancels) to the pool's workers all joined, as when the player
// quits or a signal comes while the answer is still being worked out. With
// running false, the same end with no hint asked: what joining the workers
// costs by itself.
void endOfProgram(benchmark::State& state, bool running) {
    std::uint32_t seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pool = std::make_unique<platform::Executor>();
        auto hint = std::make_unique<app::HintSearch>(*pool);
        if (running) {
            hint->start(game::visibleOf(game::firstHandOf(seed++ * 7919 % 86'400'000)),
                        [](const game::FairHint&) {});
            while (hint->searchesBegun() == 0) {
                QThread::usleep(100);
            }
        }
        QThread::msleep(5);  // well into the search
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        hint.reset();
        pool.reset();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

double percentile(const std::vector<double>& v, int percent) {
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    return sorted[(sorted.size() * static_cast<std::size_t>(percent) + 99) / 100 - 1];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The program's one pool, made as main() makes it.
    platform::Executor pool;
    int deal = 0;  // across repetitions: a new deal each

    // Each repetition is one deal, so that the statistics are over deals: the
    // median, the 95th percentile and the most of H to the mark on screen.
    benchmark::RegisterBenchmark(
        "BM_HintKeyToMark",
        [&pool, &deal](benchmark::State& state) { hintKeyToMark(state, pool, deal); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(200)
        ->ComputeStatistics("p95", [](const std::vector<double>& v) { return percentile(v, 95); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return percentile(v, 100); })
        ->ReportAggregatesOnly(true);
    // Cancelled right after the start.
    benchmark::RegisterBenchmark(
        "BM_CancelledHints", [&pool](benchmark::State& state) { cancelledHints(state, pool, 0); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    // Cancelled 2 ms after the start, mid-search, as when the player moves on
    // before the answer is in.
    benchmark::RegisterBenchmark(
        "BM_HintsCancelledMidSearch",
        [&pool](benchmark::State& state) { cancelledHints(state, pool, 2); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);

    // Each repetition one hand: how long the end waits at worst.
    for (const bool running : {true, false}) {
        benchmark::RegisterBenchmark(
            running ? "BM_EndWithAHintRunning" : "BM_EndWithNoHint",
            [running](benchmark::State& state) { endOfProgram(state, running); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(50)
            ->ComputeStatistics("p95",
                                [](const std::vector<double>& v) { return percentile(v, 95); })
            ->ComputeStatistics("max",
                                [](const std::vector<double>& v) { return percentile(v, 100); })
            ->ReportAggregatesOnly(true);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
