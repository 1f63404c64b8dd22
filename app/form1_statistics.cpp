// Game/Statistics...: the records of every player in the file, in a window
// of their own.
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "app/form1.h"
#include "app/save_wait.h"
#include "app/statistics_window.h"
#include "records/player_list.h"

namespace app {

void TForm1::buildStatistics() {
    N3 = Game1->addSeparator();
    N3->setObjectName("N3");
    Statistics1 = Game1->addAction("&Statistics...");
    Statistics1->setObjectName("Statistics1");
    Statistics1->setShortcut(QKeySequence(Qt::Key_F4));
    Statistics1->setShortcutContext(Qt::WindowShortcut);
    connect(Statistics1, &QAction::triggered, this, [this] { Statistics1Click(); });
}

void TForm1::Statistics1Click() {
    forgetHint();
    guarded([&] {
        // Through the window's ops: a save of another copy that holds the
        // lock is waited for with the window painting, as a save waits.
        const records::StoredPlayers stored =
            records::readPlayers(deps_.statisticsPath, *saveWait_);
        StatisticsWindow window(stored, records_->UserName(), this);
        window.exec();
    });
}

}  // namespace app
