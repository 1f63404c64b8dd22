// The sequence the flow owns besides what follows a move's outcome: the
// start-up, what each move reports, the notice that stands, and the close
// with its questions.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/flow_fixture.h"
#include "tests/support/positions.h"

using flow::Notice;
using flow::StandingNotice;
using testing_support::FlowFixture;

namespace {

using Events = std::vector<std::string>;

// The clock 0:00:01.500 makes the deal number 1 * 1000 + 500 = 1500, which a start without a
// chosen deal must use. A chosen deal, 77 here, is dealt as practice instead.
TEST(StartUpTest, SignsInOpensTheCardsAndDealsOrEndsTheProgram) {
    struct Case {
        const char* name;
        bool typed;
        bool cardsStart;
        std::optional<std::uint32_t> deal;
        bool dealt;
    };
    for (const Case& c : {Case{"clock's deal", true, true, std::nullopt, true},
                          Case{"chosen deal", true, true, 77u, true},
                          Case{"cancelled", false, true, std::nullopt, false},
                          Case{"no cards", true, false, std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        FlowFixture f(testing_support::fixedClock(0, 0, 1, 500));
        // With no name queued the prompt is cancelled, and the start must end without dealing.
        if (c.typed) {
            f.window.names = {"zoe"};
        }
        f.canvas.ready = c.cardsStart;
        f.flow.start(c.deal);
        EXPECT_EQ(f.game.dealt(), c.dealt);
        EXPECT_EQ(f.window.starts, c.dealt ? 1 : 0);
        // An end at the start saves, as any close does, and then ends.
        EXPECT_EQ(f.window.closes, c.dealt ? 0 : 1);
        EXPECT_EQ(f.flow.closeRuns(), c.dealt ? 0 : 1);
        // The whole event list is compared, so both failing starts prompt first, offering TESTER,
        // and then close with nothing in between. Cards that fail to open are thus not reported
        // before the name is asked.
        EXPECT_EQ(f.window.events, (Events{"prompt TESTER", c.dealt ? "dealt" : "close"}));
        if (c.dealt) {
            EXPECT_EQ(f.records.UserName(), "ZOE");
            EXPECT_EQ(f.flow.practice(), c.deal.has_value());
            EXPECT_EQ(f.game.lastSeed(), c.deal.value_or(1500u));
        }
    }
}

// The test follows one table through a turned card, a play, its Undo and its Redo, so the order of
// the moves matters: every expectation rests on the state the move before it left.
TEST(StepTest, EachMoveReportsItsCardColumnAndTheStockBefore) {
    FlowFixture f;
    f.flow.firstDeal(std::nullopt);
    const game::Table& t = f.game.table();

    // Piles count from 1, so the card at index StockCount is the top one. It is copied before the
    // press because t refers to the live table, which the press changes.
    const game::CardId turned = t.Stock[t.StockCount];
    game::Step step = f.flow.play(game::Move::stock());
    EXPECT_EQ(step.outcome, game::Outcome::Turned);
    EXPECT_EQ(step.card, turned);
    EXPECT_EQ(step.column, 0);
    EXPECT_EQ(step.stockBefore, 19);
    EXPECT_FALSE(step.over);

    int column = 0;
    // Turns stock cards until some column's bottom card plays. The inner loop stops at the lowest
    // such column, since going on would overwrite it with 0. The ASSERT ends the test if the stock
    // gives out, where the loop would otherwise never finish.
    while (column == 0) {
        for (int c = 1; c <= game::kColumnCount && column == 0; ++c) {
            column = f.game.bottomPlays(c) ? c : 0;
        }
        if (column == 0) {
            ASSERT_EQ(f.flow.play(game::Move::stock()).outcome, game::Outcome::Turned);
        }
    }
    // Both values are taken before the play. A column play leaves the stock alone, so the play,
    // its Undo and its Redo must all report this same count, and the same card and column too.
    const int stock = t.StockCount;
    const game::CardId bottom = t.Columns[column].Cards[t.Columns[column].Count];
    struct Case {
        game::Move move;
        game::Outcome outcome;
        game::CardId card;
        int column;
    };
    for (const Case& c : {Case{game::Move::ofColumn(column), game::Outcome::Played, bottom, column},
                          Case{game::Move::undo(), game::Outcome::Undone, bottom, column},
                          Case{game::Move::redo(), game::Outcome::Redone, bottom, column}}) {
        step = f.flow.play(c.move);
        EXPECT_EQ(step.outcome, c.outcome);
        EXPECT_EQ(step.card, c.card);
        EXPECT_EQ(step.column, c.column);
        EXPECT_EQ(step.stockBefore, stock);
    }
    EXPECT_EQ(f.flow.play(game::Move::none()).outcome, game::Outcome::Nothing);
    // Every step reached the host as the flow returned it.
    ASSERT_FALSE(f.window.steps.empty());
    EXPECT_EQ(f.window.steps.back().outcome, game::Outcome::Nothing);
}

// A dealt table one play, of the 4 in column 6, from the end of the game.
void oneMoveFromOver(FlowFixture& f) {
    // ASSERT_EQ returns from the function it stands in without a value, so this helper has to be
    // void. A failure is recorded here, but the calling test still goes on.
    f.flow.firstDeal(std::nullopt);
    ASSERT_EQ(testing_support::shapeOneMoveFromOver(f), "");
}

TEST(NoticeFlowTest, AGameOverStandsUntilAnUndoOrTheEndOfTheGame) {
    FlowFixture f;
    oneMoveFromOver(f);
    // Here over says whether the game stands ended after the move, while raised is true just for
    // the move that brought that about.
    struct Case {
        game::Move move;
        bool over;
        bool raised;
    };
    for (const Case& c :
         {Case{game::Move::ofColumn(6), true, true},
          Case{game::Move::ofColumn(1), true, false},  // empty: nothing
          Case{game::Move::undo(), false, false}, Case{game::Move::ofColumn(6), true, true}}) {
        f.flow.play(c.move);
        EXPECT_EQ(f.window.steps.back().over, c.over);
        EXPECT_EQ(f.window.gameOverRaised.back(), c.raised);
        EXPECT_EQ(f.flow.notice().kind, c.over ? Notice::GameOver : Notice::None);
    }
    const std::int32_t score = f.game.table().Score;
    // Four moves give three notices: the press on the empty column changes nothing, so the host
    // hears nothing new. The Undo sends the empty notice in the middle.
    EXPECT_EQ(f.window.notices, (std::vector<StandingNotice>{
                                    {Notice::GameOver, 46, 0}, {}, {Notice::GameOver, score, 0}}));
    // A cleared hand's dismissal leaves a game that is over as it is.
    f.flow.dismissClearedNotice();
    EXPECT_EQ(f.window.notices.size(), 3u);
    // The stock press ends the game with the notice still standing behind
    // its boxes; the new deal takes it away.
    f.window.answers = {flow::Answer::Yes};
    f.flow.play(game::Move::stock());
    EXPECT_FALSE(f.window.gameOverRaised.back());
    EXPECT_EQ(f.window.notices.size(), 4u);
    EXPECT_EQ(f.window.notices.back(), StandingNotice{});
    EXPECT_EQ(f.window.events.back(), "dealt");
}

TEST(NoticeFlowTest, AClearedHandsNoticeGoesAtTheNextMoveOrCommand) {
    for (const bool byMove : {true, false}) {
        SCOPED_TRACE(byMove);
        FlowFixture f;
        f.flow.firstDeal(std::nullopt);
        // Leaves one card, in column 4, and five in the stock, so a single play clears the hand.
        // The foundation stays as dealt, and the test relies on the Joker playing on it.
        for (int c = 1; c <= game::kColumnCount; ++c) {
            testing_support::shrinkColumn(f, c, c == 4 ? 1 : 0);
        }
        testing_support::shrinkStock(f, 5);
        testing_support::setBottom(f, 4, testing_support::kJoker3);
        const game::Step step = f.flow.play(game::Move::ofColumn(4));
        ASSERT_EQ(step.outcome, game::Outcome::HandCleared);
        // The last field is the stock left when the hand was cleared, 5 here.
        const StandingNotice cleared{Notice::HandCleared, f.game.table().Score, 5};
        EXPECT_EQ(f.window.notices, std::vector<StandingNotice>{cleared});
        EXPECT_FALSE(f.window.gameOverRaised.back());
        if (byMove) {
            // Even a move that does nothing takes the notice down.
            f.flow.play(game::Move::none());
        } else {
            f.flow.dismissClearedNotice();
        }
        EXPECT_EQ(f.window.notices, (std::vector<StandingNotice>{cleared, {}}));
        EXPECT_EQ(f.flow.notice(), StandingNotice{});
    }
}

// The statistics file's folder made a file, so that no save can succeed
// until restore() puts the folder back.
struct NoSave {
    explicit NoSave(FlowFixture& fixture) : f(fixture) {
        std::filesystem::remove_all(f.dir.path());
        testing_support::writeAll(f.dir.path(), "not a folder");
    }
    // The file must go first, because a directory cannot be created where it stands. The new
    // folder is empty, so whatever is found there later was saved after this call.
    void restore() const {
        std::filesystem::remove(f.dir.path());
        std::filesystem::create_directory(f.dir.path());
    }
    // Skips a folder already put back: it may hold a saved file by then, and remove() throws on a
    // folder that is not empty, which in a destructor would end the test program.
    ~NoSave() {
        if (!std::filesystem::is_directory(f.dir.path())) {
            restore();
        }
    }
    FlowFixture& f;
};

TEST(CloseFlowTest, AFailedSaveAsksAndOnlyStayKeepsTheProgram) {
    struct Case {
        const char* name;
        // The answers to the failed-save question, used up in order. Retry then Quit means two
        // failed saves and so two questions, while a Retry that succeeds asks no second one.
        std::vector<flow::AfterFailedSave> choices;
        bool restoreInBox;
        bool mayEnd;
        std::size_t asked;
    };
    using flow::AfterFailedSave;
    for (const Case& c :
         {Case{"quit", {AfterFailedSave::Quit}, false, true, 1},
          Case{"stay", {AfterFailedSave::Stay}, false, false, 1},
          Case{"retry until quit", {AfterFailedSave::Retry, AfterFailedSave::Quit}, false, true, 2},
          Case{"retry once the disk is back", {AfterFailedSave::Retry}, true, true, 1}}) {
        SCOPED_TRACE(c.name);
        FlowFixture f;
        f.records.RecordGame(30);
        NoSave noSave(f);
        f.window.afterFailedSave = {c.choices.begin(), c.choices.end()};
        if (c.restoreInBox) {
            // The folder returns while the question is open, so the Retry answered there finds it
            // writable.
            f.window.duringBox = [&noSave] { noSave.restore(); };
        }
        EXPECT_EQ(f.flow.close(), c.mayEnd);
        EXPECT_EQ(f.window.events.size(), c.asked);
        for (const std::string& event : f.window.events) {
            EXPECT_EQ(event.rfind("close failed ", 0), 0u) << event;
        }
        // Retries belong to the same close and do not count as further runs.
        EXPECT_EQ(f.flow.closeRuns(), 1);
        if (c.restoreInBox) {
            // The old file went with its folder, so a count of 1 shows that the retried save wrote
            // the recorded game.
            EXPECT_EQ(platform::IniFile(f.path).ReadInteger(FlowFixture::kPlayer, "games", 0), 1);
        }
    }
}

TEST(CloseFlowTest, AnEndTheFlowDecidesSavesOnceAndStaysWhenThePlayerDoes) {
    for (const bool stay : {false, true}) {
        SCOPED_TRACE(stay);
        FlowFixture f;
        oneMoveFromOver(f);
        f.flow.play(game::Move::ofColumn(6));
        NoSave noSave(f);
        // Drops the events of the set-up, so that what is counted below comes from the stock press
        // alone.
        f.window.events.clear();
        // The game's own save fails and is reported; then No to "Deal Again?",
        // and the close's save fails too.
        f.window.answers = {flow::Answer::No};
        f.window.afterFailedSave = {stay ? flow::AfterFailedSave::Stay
                                         : flow::AfterFailedSave::Quit};
        f.flow.play(game::Move::stock());
        ASSERT_GE(f.window.events.size(), 3u);
        // When the player stays, the failed close is the last event. When they quit, a "close"
        // event follows it, so the question is second from the end.
        EXPECT_EQ(
            f.window.events[f.window.events.size() - (stay ? 1 : 2)].rfind("close failed ", 0), 0u);
        EXPECT_EQ(f.window.closes, stay ? 0 : 1);
        EXPECT_EQ(f.flow.closeRuns(), 1);
    }
}

}  // namespace
