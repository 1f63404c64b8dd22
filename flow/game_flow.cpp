#include "flow/game_flow.h"

#include <cstdio>
#include <utility>

#include "game/kept_game.h"

namespace flow {

GameFlow::GameFlow(game::Game& game, records::Records& records, FlowHost& host, FlowKeeping keeping)
    : game_(game), records_(records), host_(host), keeping_(std::move(keeping)) {}

void GameFlow::note(const std::string& line) const {
    if (keeping_.note) {
        keeping_.note(line);
    } else {
        std::fprintf(stderr, "brindlow: %s\n", line.c_str());
    }
}

void GameFlow::start(std::optional<std::uint32_t> deal) {
    if (signIn() == SignInOutcome::Cancelled) {
        return;
    }
    if (!game_.openDeck()) {
        endProgram();
        return;
    }
    if (deal || !resumeKeptGame()) {
        firstDeal(deal);
    }
    host_.started();
}

bool GameFlow::resumeKeptGame() {
    if (keeping_.keptGames == nullptr) {
        return false;
    }
    std::string why;
    const auto kept = keeping_.keptGames->take(records_.UserName(), &why);
    if (!why.empty()) {
        note("the kept game could not be brought back: " + why);
    }
    if (!kept || !game_.resume(*kept)) {
        if (kept) {
            note("the kept game does not follow from its deal; a new one is dealt");
        }
        return false;
    }
    // A kept practice game stays practice, so a known deal never reaches
    // the records by way of a restart.
    practice_ = kept->practice;
    handsCleared_ = kept->handsCleared;
    dealt();
    // A game kept while over comes back saying so, as it stood.
    if (game_.table().StockCount == 0 && game_.CheckifStuck()) {
        setNotice({Notice::GameOver, game_.table().Score, 0});
    }
    host_.tell(kGameBackLine);
    return true;
}

void GameFlow::keepGame() {
    if (keeping_.keptGames == nullptr || gameEnded_) {
        return;
    }
    const auto kept = game::keptGameOf(game_, records_.UserName(), practice_, handsCleared_);
    if (!kept) {
        return;
    }
    std::string why;
    if (keeping_.keptGames->save(*kept, why)) {
        keptThisRun_ = true;
    } else {
        note("the game on the table could not be kept: " + why);
    }
}

void GameFlow::discardKeptGame() {
    // Only a copy this run wrote: one a start with a chosen deal passed over
    // waits for the next plain start.
    if (keeping_.keptGames == nullptr || !keptThisRun_) {
        return;
    }
    std::string why;
    if (keeping_.keptGames->discard(records_.UserName(), why)) {
        keptThisRun_ = false;
    } else {
        note("an old kept game could not be removed: " + why);
    }
}

SignInOutcome GameFlow::signIn() {
    return askName([this](const std::string& name) { records_.SignIn(name); },
                   [this] { records_.SignInCancelled(); });
}

SignInOutcome GameFlow::changeUser() {
    return askName([this](const std::string& name) { records_.HighScores1Click(name); },
                   [this] { records_.ChangeUserCancelled(); });
}

SignInOutcome GameFlow::askName(const std::function<void(const std::string&)>& entered,
                                const std::function<void()>& cancelled) {
    std::string name = records_.UserName();
    const bool ok = host_.promptName(name);
    // A signal during the prompt has ended the program and saved: the
    // records must stay as that save left them.
    if (host_.ending()) {
        return SignInOutcome::Cancelled;
    }
    if (!ok) {
        cancelled();
        endProgram();
        return SignInOutcome::Cancelled;
    }
    // The game on the table passes to the player now signed in: a copy kept
    // for the one before must not bring it back a second time.
    if (game_.dealt()) {
        discardKeptGame();
    }
    entered(name);
    return SignInOutcome::SignedIn;
}

game::Step GameFlow::play(game::Move move) {
    const game::Step step = game_.apply(move);
    // Any move takes a cleared hand's notice away; a game that is over says
    // so until a move (an undo) takes it back. A click on the stock of a game
    // that is over ends it, and the notice stays behind the boxes that follow.
    StandingNotice next = notice_.kind == Notice::HandCleared ? StandingNotice{} : notice_;
    bool gameOverRaised = false;
    if (step.outcome == game::Outcome::HandCleared) {
        ++handsCleared_;
        pendingLine_.reset();
        next = {Notice::HandCleared, game_.table().Score, step.stockBefore};
    } else if (!step.over) {
        next = {};
    } else if (next.kind != Notice::GameOver && step.outcome != game::Outcome::Blocked) {
        next = {Notice::GameOver, game_.table().Score, 0};
        gameOverRaised = true;
    }
    if (next != notice_ || next.kind == Notice::HandCleared) {
        setNotice(next);
    }
    host_.moved(step, gameOverRaised);
    if (step.outcome == game::Outcome::Blocked) {
        endBlockedGame();
    }
    return step;
}

void GameFlow::dismissClearedNotice() {
    if (notice_.kind == Notice::HandCleared) {
        setNotice({});
    }
}

void GameFlow::setNotice(const StandingNotice& notice) {
    notice_ = notice;
    host_.showNotice(notice_);
}

void GameFlow::dealt() {
    gameEnded_ = false;
    lastRow_.reset();
    pendingLine_.reset();
    if (notice_.kind != Notice::None) {
        setNotice({});
    }
    host_.newGameDealt();
}

void GameFlow::newGame() {
    if (host_.ask("Abort current game?") != Answer::Yes) {
        return;
    }
    recordGame(false);
    if (host_.ending()) {
        return;
    }
    practice_ = false;
    handsCleared_ = 0;
    game_.Deal();
    dealt();
}

void GameFlow::firstDeal(std::optional<std::uint32_t> deal) {
    practice_ = deal.has_value();
    handsCleared_ = 0;
    game_.startFirstDeal(deal);
    dealt();
}

void GameFlow::selectDeal(std::uint32_t deal) {
    if (deal >= game::kDealCount || !leaveRecordedPlay()) {
        return;
    }
    practice_ = true;
    handsCleared_ = 0;
    game_.dealChosen(deal);
    dealt();
}

void GameFlow::restartDeal() {
    if (!game_.dealt() || !leaveRecordedPlay()) {
        return;
    }
    practice_ = true;
    game_.restartHand();
    dealt();
}

bool GameFlow::leaveRecordedPlay() {
    if (practice_) {
        return true;
    }
    if (host_.ask("Abort current game?") != Answer::Yes) {
        return false;
    }
    recordGame(false);
    return !host_.ending();
}

void GameFlow::endBlockedGame() {
    recordGame(true);
    if (host_.ending()) {
        return;
    }
    // Only No ends the program; the box's close button deals again, as a
    // second thought would.
    if (host_.ask("Deal Again?") == Answer::No) {
        endProgram();
        return;
    }
    if (host_.ending()) {
        return;
    }
    practice_ = false;
    handsCleared_ = 0;
    game_.dealAgain();
    dealt();
}

void GameFlow::recordGame(bool atWindow) {
    gameEnded_ = true;
    discardKeptGame();
    if (practice_) {
        return;
    }
    records_.RecordGame(game_.table().Score);
    // Saved before any box, so a crash or a killed session while one is
    // open loses no finished game; a failed save is reported and the game
    // goes on. The save also tells whether another window stored a higher
    // score meanwhile, which this game then did not beat.
    try {
        records_.saveRecords();
    } catch (const std::exception& error) {
        host_.reportSaveFailure(error);
    }
    recordInHistory();
    if (records_.newHighScoreStands() && !host_.ending()) {
        host_.congratulate(atWindow);
    }
}

void GameFlow::recordInHistory() {
    if (keeping_.history == nullptr) {
        return;
    }
    const history::GameRecord row{
        .player = records_.UserName(),
        .playedAt = keeping_.epochNow(),
        .deal = game_.lastSeed(),
        .score = game_.table().Score,
        .handsCleared = handsCleared_,
        .bestLine = pendingLine_,
    };
    std::int64_t id = 0;
    const history::Result result = keeping_.history->record(row, &id);
    if (!result.ok()) {
        host_.tell("This game is not in the history: " + result.reason);
        return;
    }
    if (!pendingLine_) {
        lastRow_ = id;
    }
}

void GameFlow::bestLineFound(const history::BestLine& line) {
    if (!gameEnded_) {
        pendingLine_ = line;
        return;
    }
    if (!lastRow_ || keeping_.history == nullptr) {
        return;
    }
    const std::int64_t row = *lastRow_;
    lastRow_.reset();
    if (const history::Result result = keeping_.history->setBestLine(row, line); !result.ok()) {
        note("the best line was not written to the history: " + result.reason);
    }
}

bool GameFlow::close() {
    ++closeRuns_;
    // The player chose to end: the game on the table is not to come back.
    if (game_.dealt()) {
        discardKeptGame();
    }
    for (;;) {
        try {
            records_.FormClose();
            return true;
        } catch (const std::exception& error) {
            switch (host_.askAfterFailedSave(error)) {
                case AfterFailedSave::Retry:
                    continue;
                case AfterFailedSave::Quit:
                    return true;
                case AfterFailedSave::Stay:
                    // A later close writes everything again.
                    return false;
            }
        }
    }
}

void GameFlow::closeWithoutAsking(const std::function<void(const std::exception&)>& failed) {
    ++closeRuns_;
    keepGame();
    try {
        records_.FormClose();
    } catch (const std::exception& error) {
        failed(error);
    }
}

void GameFlow::saveNow(const std::function<void(const std::exception&)>& failed) {
    keepGame();
    try {
        records_.saveRecords();
    } catch (const std::exception& error) {
        failed(error);
    }
}

void GameFlow::endProgram() {
    if (host_.ending()) {
        return;
    }
    if (close()) {
        host_.closeProgram();
    }
}

}  // namespace flow
