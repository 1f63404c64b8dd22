#include "flow/game_flow.h"

namespace flow {

GameFlow::GameFlow(game::Game& game, records::Records& records, FlowHost& host)
    : game_(game), records_(records), host_(host) {}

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
        host_.closeProgram();
        return SignInOutcome::Cancelled;
    }
    entered(name);
    return SignInOutcome::SignedIn;
}

game::Outcome GameFlow::play(game::Move move) {
    const game::Table& t = game_.table();
    const int stockBefore = t.StockCount;
    const game::MoveRecord newest = t.History[t.HistoryTop];
    const game::Outcome outcome = game_.apply(move);
    const game::MoveRecord told =
        outcome == game::Outcome::Undone ? newest : t.History[t.HistoryTop];
    host_.moved(outcome, told.Card, told.Column, stockBefore);
    if (outcome == game::Outcome::Blocked) {
        endBlockedGame();
    }
    return outcome;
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
    host_.newGameDealt();
}

void GameFlow::firstDeal(std::optional<std::uint32_t> deal) {
    practice_ = deal.has_value();
    game_.startFirstDeal(deal);
    host_.newGameDealt();
}

void GameFlow::selectDeal(std::uint32_t deal) {
    if (deal >= game::kDealCount || !leaveRecordedPlay()) {
        return;
    }
    practice_ = true;
    game_.dealChosen(deal);
    host_.newGameDealt();
}

void GameFlow::restartDeal() {
    if (!game_.dealt() || !leaveRecordedPlay()) {
        return;
    }
    practice_ = true;
    game_.restartHand();
    host_.newGameDealt();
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
        host_.closeProgram();
        return;
    }
    if (host_.ending()) {
        return;
    }
    practice_ = false;
    game_.dealAgain();
    host_.newGameDealt();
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

}  // namespace flow
