// The game history on a real file: a game's record, and the read that
// Statistics makes, over histories of a few sizes (Arg: games kept, spread
// over ten players). A record ends with SQLite's syncs, so its time is the
// disk's as much as the code's; run it where the history will live.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "history/game_history.h"

namespace {

constexpr int kPlayers = 10;

history::GameRecord gameOf(int i) {
    return {"PLAYER " + std::to_string(i % kPlayers),
            1'800'000'000 + i,
            static_cast<std::uint32_t>(i),
            i % 997,
            i % 5,
            std::nullopt};
}

// A fresh history file of games rows, filled in one transaction of the
// bench's own (a record at a time would take minutes for the large ones).
std::string filledHistory(int games) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / "brindlow-history-bench").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/history.sqlite";
    {
        history::GameHistory kept(path);
        if (!kept.record(gameOf(0)).ok()) {
            std::abort();
        }
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-fill");
        db.setDatabaseName(QString::fromStdString(path));
        db.open();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(
            "INSERT INTO games (player, player_key, played_at, deal, score, hands_cleared)"
            " VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 1; i < games; ++i) {
            const history::GameRecord g = gameOf(i);
            const QByteArray name = QByteArray::fromStdString(g.player);
            insert.addBindValue(name);
            insert.addBindValue(name);
            insert.addBindValue(QVariant::fromValue(g.playedAt));
            insert.addBindValue(QVariant::fromValue(static_cast<qint64>(g.deal)));
            insert.addBindValue(g.score);
            insert.addBindValue(g.handsCleared);
            insert.exec();
        }
        insert.finish();
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("bench-fill");
    return path;
}

void BM_RecordGame(benchmark::State& state) {
    const std::string path = filledHistory(static_cast<int>(state.range(0)));
    history::GameHistory kept(path);
    int i = 0;
    for (auto _ : state) {
        if (!kept.record(gameOf(i++)).ok()) {
            state.SkipWithError("record failed");
        }
    }
}
BENCHMARK(BM_RecordGame)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// What Statistics reads when it opens or a row is chosen.
void BM_ReadPlayer(benchmark::State& state) {
    const std::string path = filledHistory(static_cast<int>(state.range(0)));
    history::GameHistory kept(path);
    int i = 0;
    for (auto _ : state) {
        const history::PlayerHistory h = kept.read("PLAYER " + std::to_string(i++ % kPlayers), 20);
        benchmark::DoNotOptimize(h.games);
    }
}
BENCHMARK(BM_ReadPlayer)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The first call of a program's life also checks every page of the file.
void BM_FirstReadWithCheck(benchmark::State& state) {
    const std::string path = filledHistory(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        history::GameHistory kept(path);
        benchmark::DoNotOptimize(kept.read("PLAYER 1", 20).games);
    }
}
BENCHMARK(BM_FirstReadWithCheck)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
