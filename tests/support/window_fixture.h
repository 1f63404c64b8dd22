#pragma once

#include <gtest/gtest.h>
#include <QTest>
#include <memory>

#include "app/form1.h"
#include "app/table_widget.h"
#include "cards/card_store.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_faults.h"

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
        helpPath = std::move(helpFile);
        if (start) {
            open();
            waitForStart();
        }
    }

    void open() {
        form =
            std::make_unique<app::TForm1>(app::FormDeps{store, dialogs, statsPath, helpPath,
                                                        [] {
                                                            return platform::TimeOfDay{0, 0, 0, 0};
                                                        },
                                                        writeOps});
        form->show();
    }

    void waitForStart() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return form->startupRan(); }, 2000));
        QCoreApplication::processEvents();
    }

    // A press at table coordinates, as the mouse sends it.
    void click(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(form->table(), button, Qt::NoModifier, QPoint(x, y));
    }

    game::Table& table() { return form->game().table(); }

    TempDir dir;
    std::string statsPath;
    std::string helpPath;
    CountingCardStore store;
    ScriptedDialogs dialogs;
    SwitchableWriteOps writeOps;
    std::unique_ptr<app::TForm1> form;
};

}  // namespace testing_support
