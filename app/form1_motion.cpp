// View > Card Motion: whether cards travel on the table, on unless the
// player or the desktop asks for less motion.
#include <QAction>
#include <QMenu>
#include <filesystem>

#include "app/desktop_motion.h"
#include "app/form1.h"
#include "app/table_motion.h"
#include "app/table_widget.h"
#include "app/window_sizer.h"

namespace app {

void TForm1::buildMotion() {
    Motion1 = View1->addAction("Card &Motion");
    Motion1->setObjectName("Motion1");
    Motion1->setCheckable(true);
    bool on = true;
    if (deps_.motion) {
        on = *deps_.motion;
    } else if (sizer_->stored().motion) {
        on = *sizer_->stored().motion;
    } else {
        // The statistics live in <config>/brindlow/, the toolkits' settings
        // in <config>/ itself.
        const std::filesystem::path config =
            std::filesystem::path(deps_.statisticsPath).parent_path().parent_path();
        on = !settingsFilesAskLessMotion(config.string());
    }
    Motion1->setChecked(on);
    table_->setMotionEnabled(on);
    // Only a choice of the player's is kept: the desktop's wish is asked
    // again at every start.
    connect(Motion1, &QAction::triggered, this, [this](bool enabled) {
        table_->setMotionEnabled(enabled);
        sizer_->keepMotion(enabled);
    });
}

void TForm1::askDesktopAboutMotion() {
    if (deps_.motion || sizer_->stored().motion) {
        return;
    }
    askGnomeAboutMotion(this, [this](bool lessMotion) {
        // Unless the player has chosen in the meantime.
        if (lessMotion && !sizer_->stored().motion) {
            Motion1->setChecked(false);
            table_->setMotionEnabled(false);
        }
    });
}

void TForm1::showMotion(game::Outcome outcome) {
    if (moveFrom_) {
        table_->startMotion(flightsFor(outcome, *moveFrom_, game_->table()));
        moveFrom_.reset();
    }
}

void TForm1::showDealMotion() {
    // The program's first deal shows at once: the player waits on it.
    if (dealtOnce_) {
        table_->startMotion(dealFlights(game_->table()));
    }
    dealtOnce_ = true;
}

}  // namespace app
