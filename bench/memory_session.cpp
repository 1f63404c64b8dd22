// A long session on the real window (offscreen), for memory_session.sh:
// MOVES moves by a fixed rule (the first column whose bottom card plays,
// else the stock; a game over is ended and dealt again), with the hint asked
// for and waited for before every move when --hint is given. The moves are
// the same either way, so the two runs differ by the hints alone. Prints the
// resident memory every hundred moves, the moves at which the peak rose by
// half a megabyte or more and, at the end, the peak and the final figure.
//
//   memory_session [--hint] [MOVES]
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "app/allocator_setup.h"
#include "app/table/table_widget.h"
#include "app/window/form1.h"
#include "cards/card_store.h"
#include "platform/executor.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace app {

// What the driver reads inside the window: the game, to pick its moves.
struct FormProbe {
    static const game::Game& game(const TForm1& form) { return *form.game_; }
};

}  // namespace app

namespace {

// A hint that has not come by then is a stuck search, not a slow one.
constexpr qint64 kHintGuardMs = 120'000;

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::strtod(line.c_str() + key.size(), nullptr) / 1024.0;
        }
    }
    return 0;
}

bool marked(const app::TableWidget& table) {
    return !table.markRect().isEmpty() || !table.markText().isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
    app::settleAllocator();  // as the game's main() does
    bool hint = false;
    int moves = 5000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hint") == 0) {
            hint = true;
        } else if (const int n = std::atoi(argv[i]); n > 0) {
            moves = n;
        } else {
            std::fprintf(stderr, "usage: memory_session [--hint] [MOVES]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    platform::Executor pool;
    testing_support::TempDir dir;
    cards::CardStore store;
    testing_support::ScriptedDialogs dialogs;
    // Every deal from a time of day of its own, the same in every run.
    int tick = 0;
    const auto clock = [&tick] {
        const int ms = tick++ * 7919 % 86'400'000;
        return platform::TimeOfDay{ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000};
    };
    auto form = std::make_unique<app::TForm1>(app::FormDeps{store,
                                                            dialogs,
                                                            dir.file("brindlow.ini"),
                                                            dir.file("help.html"),
                                                            clock,
                                                            platform::realWriteOps(),
                                                            std::nullopt,
                                                            false,
                                                            {},
                                                            pool});
    form->show();
    const game::Game& game = app::FormProbe::game(*form);
    const auto* table = form->findChild<app::TableWidget*>("Table");
    auto* hintAction = form->findChild<QAction*>("Hint1");
    if (table == nullptr || hintAction == nullptr) {
        std::fprintf(stderr, "memory_session: the window has no table or no Hint item\n");
        return 1;
    }
    while (!game.dealt()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }

    std::printf("%s: %d moves\n", hint ? "with H" : "without H", moves);
    const auto start = std::chrono::steady_clock::now();
    // Where the peak rose, so that what holds it can be looked for there.
    double high = statusMegabytes("VmHWM");
    for (int move = 1; move <= moves; ++move) {
        if (hint) {
            hintAction->trigger();
            QElapsedTimer waited;
            waited.start();
            while (!marked(*table)) {
                if (waited.elapsed() > kHintGuardMs) {
                    std::fprintf(stderr, "memory_session: no hint came at move %d\n", move);
                    return 1;
                }
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            }
        }
        int column = 0;
        for (int c = 1; c <= game::kColumnCount && column == 0; ++c) {
            column = game.bottomPlays(c) ? c : 0;
        }
        // A stock press also ends a game that is over; "Deal again?" is
        // answered Yes.
        if (column != 0) {
            form->FormMouseDown(game::columnX(column) + 30, 100);
        } else {
            form->FormMouseDown(100, 250);
        }
        QCoreApplication::processEvents();
        if (const double now = statusMegabytes("VmHWM"); now >= high + 0.5) {
            std::printf("move %5d: high  %6.1f MB\n", move, now);
            high = now;
        }
        if (move % 100 == 0) {
            std::printf("move %5d: %6.1f MB\n", move, statusMegabytes("VmRSS"));
            std::fflush(stdout);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // What the window left behind, once idle.
    QCoreApplication::processEvents();
    std::printf("peak %.1f MB, final %.1f MB, %.0f s, %zu boxes\n", statusMegabytes("VmHWM"),
                statusMegabytes("VmRSS"), seconds, dialogs.calls.size());
    form->close();
    return 0;
}
