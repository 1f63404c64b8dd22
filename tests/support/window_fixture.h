#pragma once

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QTest>
#include <memory>
#include <optional>

#include "app/background/hand_review.h"
#include "app/background/hint_search.h"
#include "app/table/table_widget.h"
#include "app/window/form1.h"
#include "app/window/hint_mark.h"
#include "app/window/status_bar.h"
#include "app/window/table_notices.h"
#include "cards/card_store.h"
#include "game/kept_game_store.h"
#include "history/game_history.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/search_guard.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_faults.h"

namespace app {

// What tests reach inside the window besides its widgets.
struct FormProbe {
    static game::Game& game(TForm1& form) { return *form.game_; }
    static records::Records& records(TForm1& form) { return *form.records_; }
    static flow::GameFlow& flow(TForm1& form) { return *form.flow_; }
    static TableWidget* table(const TForm1& form) { return form.table_; }
    static StatusBar& statusBar(TForm1& form) { return *form.status_; }
    static int closeRuns(const TForm1& form) { return form.flow_->closeRuns(); }
    static bool startupRan(const TForm1& form) { return form.startupRan_; }
    static const HintSearch& hint(const TForm1& form) { return form.hint_->search(); }
    static const HandReview& review(const TForm1& form) { return form.notices_->review(); }
};

}  // namespace app

namespace testing_support {

// The card store, counting the calls the start-up makes; `failInit` makes
// the component report that it cannot start.
class CountingCardStore : public cards::CardStore {
  public:
    bool failInit = false;
    int initCalls = 0;
    int backCalls = 0;

    std::int32_t InitializeDeck(cards::Handle handle) override {
        ++initCalls;
        return failInit ? 0 : cards::CardStore::InitializeDeck(handle);
    }
    void SetCurrentBack(std::int32_t back) override {
        ++backCalls;
        cards::CardStore::SetCurrentBack(back);
    }
};

inline std::string sourceHelpFile() {
    return std::string(BRINDLOW_SOURCE_DIR) + "/data/brindlow-help.html";
}

// The real window over a statistics file in a fresh folder, dealt from a
// fixed time of day.
struct WindowFixture {
    explicit WindowFixture(bool start = true, std::string helpFile = sourceHelpFile()) {
        statsPath = dir.file("brindlow.ini");
        settingsPath = dir.file("window.ini");
        helpPath = std::move(helpFile);
        if (start) {
            open();
            waitForStart();
        }
    }

    void open() {
        form = std::make_unique<app::TForm1>(
            app::FormDeps{store, dialogs, statsPath, helpPath, [this] { return dealTime; },
                          writeOps, firstDeal, motion, settingsPath, pool,
                          keptGames ? &*keptGames : nullptr, history ? &*history : nullptr});
        form->show();
    }

    void waitForStart() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return startupRan(); }, 2000));
        QCoreApplication::processEvents();
    }

    // A press at table coordinates, as the mouse sends it.
    void click(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(tableWidget(), button, Qt::NoModifier, QPoint(x, y));
    }

    // A component of the window, found by its name as any widget would be.
    template <typename T>
    T* child(const char* name) const {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no " << name;
        return found;
    }
    QAction* action(const char* name) const { return child<QAction>(name); }
    QLabel* label(const char* name) const { return child<QLabel>(name); }

    game::Game& game() const { return app::FormProbe::game(*form); }
    records::Records& records() const { return app::FormProbe::records(*form); }
    flow::GameFlow& flow() const { return app::FormProbe::flow(*form); }
    app::TableWidget* tableWidget() const { return app::FormProbe::table(*form); }
    int closeRuns() const { return app::FormProbe::closeRuns(*form); }
    bool startupRan() const { return app::FormProbe::startupRan(*form); }
    // True once every hint asked for has shown its answer or been dropped.
    bool hintIdle() const { return app::FormProbe::hint(*form).idle(); }
    // True once every review of a hand has shown its answer or been dropped.
    bool reviewIdle() const { return app::FormProbe::review(*form).idle(); }
    // The first column whose bottom card plays now, or 0.
    int playableColumn() const {
        for (int c = 1; c <= game::kColumnCount; ++c) {
            if (game().bottomPlays(c)) {
                return c;
            }
        }
        return 0;
    }
    // The table, to set up a position by hand.
    game::Table& table() const { return game().arrange(); }

    // The clock every shuffle reads; set before open().
    platform::TimeOfDay dealTime{0, 0, 0, 0};
    // The deal chosen on the command line; set before open().
    std::optional<std::uint32_t> firstDeal;
    // Whether cards travel; tests of the table's pixels want them still.
    std::optional<bool> motion = false;
    TempDir dir;
    std::string statsPath;
    std::string helpPath;
    std::string settingsPath;
    CountingCardStore store;
    ScriptedDialogs dialogs;
    SwitchableWriteOps writeOps;
    // Where a game the desktop ends is kept; none keeps nothing. Set
    // before open().
    std::optional<game::KeptGameStore> keptGames;
    // The history of recorded games; none keeps none. Set before open().
    std::optional<history::GameHistory> history;
    // Outlives the window, as main()'s pool does.
    platform::Executor pool{3};
    std::unique_ptr<app::TForm1> form;
};

}  // namespace testing_support
