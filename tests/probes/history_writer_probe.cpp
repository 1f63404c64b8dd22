// Records games into a history file as fast as it can, as another window
// would: history_writer_probe PATH PLAYER COUNT. Exit status 0 when every
// record went in, 1 (with the reason on standard error) at the first that
// did not.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "history/game_history.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PATH PLAYER COUNT\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const int count = std::atoi(argv[3]);
    history::GameHistory kept(argv[1]);
    for (int i = 0; i < count; ++i) {
        history::GameRecord game;
        game.player = argv[2];
        game.playedAt = 1'800'000'000 + i;
        game.deal = static_cast<std::uint32_t>(i);
        game.score = i;
        game.handsCleared = i % 4;
        const history::Result result = kept.record(game);
        if (!result.ok()) {
            std::fprintf(stderr, "game %d: %s\n", i, result.reason.c_str());
            return 1;
        }
    }
    return 0;
}
