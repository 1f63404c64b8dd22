// Deals by number: Game/Select Deal... and Restart Deal, and the number of
// the deal on the table, with "Practice" while a known deal is played.
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "app/form1.h"

namespace app {

namespace {

QString dealText(std::uint32_t deal) {
    return QString("Deal %1").arg(deal);
}

QString practiceText(const QString& deal) {
    return "Practice: " + deal;
}

}  // namespace

void TForm1::buildDeals() {
    N4 = Game1->addSeparator();
    N4->setObjectName("N4");
    SelectDeal1 = Game1->addAction("Select &Deal...");
    SelectDeal1->setObjectName("SelectDeal1");
    SelectDeal1->setShortcut(QKeySequence(Qt::Key_F3));
    SelectDeal1->setShortcutContext(Qt::WindowShortcut);
    RestartDeal1 = Game1->addAction("&Restart Deal");
    RestartDeal1->setObjectName("RestartDeal1");
    RestartDeal1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    RestartDeal1->setShortcutContext(Qt::WindowShortcut);
    connect(SelectDeal1, &QAction::triggered, this, [this] { SelectDeal1Click(); });
    connect(RestartDeal1, &QAction::triggered, this, [this] { RestartDeal1Click(); });

    // In the menu bar's free right end, so no panel or text of the table
    // moves for it.
    DealLabel = new QLabel(MainMenu1);
    DealLabel->setObjectName("DealLabel");
    DealLabel->setContentsMargins(0, 0, 6, 0);
    DealLabel->setAccessibleName("Deal");
    // The menu bar places its corner widget only when it is laid out, so the
    // label is made wide enough for its longest text from the start.
    const QString widest = practiceText(dealText(game::kDealCount - 1));
    DealLabel->setMinimumWidth(DealLabel->fontMetrics().horizontalAdvance(widest) + 6);
    DealLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MainMenu1->setCornerWidget(DealLabel, Qt::TopRightCorner);
}

void TForm1::SelectDeal1Click() {
    forgetHint();
    guarded([&] {
        std::uint32_t deal = game_->lastSeed();
        if (deps_.dialogs.SelectDeal(game::kDealCount - 1, deal)) {
            flow_->selectDeal(deal);
        }
    });
}

void TForm1::RestartDeal1Click() {
    forgetHint();
    guarded([&] { flow_->restartDeal(); });
}

void TForm1::showDeal() {
    if (!game_->dealt()) {
        DealLabel->clear();
        return;
    }
    const QString deal = dealText(game_->lastSeed());
    DealLabel->setText(flow_->practice() ? practiceText(deal) : deal);
}

}  // namespace app
