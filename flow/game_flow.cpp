#include "flow/game_flow.h"

namespace flow {

GameFlow::GameFlow(game::Game& game, records::Records& records, FlowHost& host)
    : game_(game), records_(records), host_(host) {}

void GameFlow::start(std::optional<std::uint32_t> deal) {
    if (signIn() == SignInOutcome::Cancelled) {
        return;
    }
    if (!game_.openDeck()) {
        endProgram();
        return;
    }
    firstDeal(deal);
    host_.started();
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
    game_.Deal();
    dealt();
}

void GameFlow::firstDeal(std::optional<std::uint32_t> deal) {
    practice_ = deal.has_value();
    game_.startFirstDeal(deal);
    dealt();
}

void GameFlow::selectDeal(std::uint32_t deal) {
    if (deal >= game::kDealCount || !leaveRecordedPlay()) {
        return;
    }
    practice_ = true;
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
    game_.dealAgain();
    dealt();
}

void GameFlow::recordGame(bool atWindow) {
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
    if (records_.newHighScoreStands() && !host_.ending()) {
        host_.congratulate(atWindow);
    }
}

bool GameFlow::close() {
    ++closeRuns_;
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
    try {
        records_.FormClose();
    } catch (const std::exception& error) {
        failed(error);
    }
}

void GameFlow::saveNow(const std::function<void(const std::exception&)>& failed) {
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
