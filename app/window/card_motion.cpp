/*
 * Decides at start whether cards travel, keeps the menu action and the table in step with that,
 * and starts the flights for moves and deals. A move needs beforeMove, then the change to the
 * game, then moved, because the flights come from comparing the two tables.
 */
#include "app/window/card_motion.h"

#include <QAction>
#include <filesystem>

#include "app/table/table_motion.h"
#include "app/table/table_widget.h"
#include "app/window/desktop_motion.h"
#include "app/window/window_sizer.h"

namespace app {

CardMotion::CardMotion(TableWidget& table, const game::Game& game, QAction& Motion1,
                       WindowSizer& sizer, std::optional<bool> chosen,
                       const std::string& statisticsPath, QObject* owner)
    : table_(table), game_(game), Motion1_(Motion1), sizer_(sizer), chosen_(chosen), owner_(owner) {
    bool on = true;
    // The first source that has an answer wins: the given choice, then the stored one, then the
    // desktop's settings files.
    if (chosen_) {
        on = *chosen_;
    } else if (sizer_.stored().motion) {
        on = *sizer_.stored().motion;
    } else {
        // The statistics live in <config>/brindlow/, the toolkits' settings
        // in <config>/ itself.
        const std::filesystem::path config =
            std::filesystem::path(statisticsPath).parent_path().parent_path();
        on = !settingsFilesAskLessMotion(config.string());
    }
    // setChecked does not emit triggered, so neither this nor askDesktop stores anything; the
    // table has to be told separately.
    Motion1_.setChecked(on);
    table_.setMotionEnabled(on);
    // Only a choice of the player's is kept: the desktop's wish is asked
    // again at every start.
    QObject::connect(&Motion1_, &QAction::triggered, owner_, [this](bool enabled) {
        table_.setMotionEnabled(enabled);
        sizer_.keepMotion(enabled);
    });
}

void CardMotion::beforeMove() {
    // Cleared even when motion is off, so a table left from an earlier move can't be animated
    // later.
    moveFrom_.reset();
    if (table_.motionEnabled()) {
        moveFrom_ = game_.table();
    }
}

void CardMotion::moved(game::Outcome outcome) {
    if (moveFrom_) {
        table_.startMotion(flightsFor(outcome, *moveFrom_, game_.table()));
        moveFrom_.reset();
    }
}

void CardMotion::dealt() {
    if (dealtOnce_) {
        table_.startMotion(dealFlights(game_.table()));
    }
    dealtOnce_ = true;
}

void CardMotion::askDesktop() {
    if (chosen_ || sizer_.stored().motion) {
        return;
    }
    // The answer can only turn motion off; animations being on in GNOME does not overrule a
    // settings file that asked for less.
    askGnomeAboutMotion(owner_, [this](bool lessMotion) {
        // Unless the player has chosen in the meantime.
        if (lessMotion && !sizer_.stored().motion) {
            Motion1_.setChecked(false);
            table_.setMotionEnabled(false);
        }
    });
}

}  // namespace app
