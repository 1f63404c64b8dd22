#include "app/window/window_menus.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <initializer_list>
#include <utility>

#include "game/game.h"

namespace app {

namespace {

// The first key is the one the menu shows.
void setKeys(QAction* action, std::initializer_list<QKeySequence> keys) {
    action->setShortcuts(QList<QKeySequence>(keys));
    action->setShortcutContext(Qt::WindowShortcut);
}

QString dealText(std::uint32_t deal) {
    return QString("Deal %1").arg(deal);
}

QString practiceText(const QString& deal) {
    return "Practice: " + deal;
}

}  // namespace

WindowMenus::WindowMenus(QMainWindow& window, MenuCommands& commands) {
    buildGameMenu(window, commands);
    buildPlayMenu(window, commands);
    buildDealLabel();

    // After the menus the window has had before: how large the window is,
    // and whether cards travel.
    View1 = MainMenu1->addMenu("&View");
    View1->setObjectName("View1");
    FullScreen1 = View1->addAction("&Full Screen");
    FullScreen1->setObjectName("FullScreen1");
    setKeys(FullScreen1, {QKeySequence(Qt::Key_F11)});
    Motion1 = View1->addAction("Card &Motion");
    Motion1->setObjectName("Motion1");
    Motion1->setCheckable(true);
}

void WindowMenus::buildGameMenu(QMainWindow& window, MenuCommands& commands) {
    MainMenu1 = window.menuBar();
    MainMenu1->setObjectName("MainMenu1");
    Game1 = MainMenu1->addMenu("&Game");
    Game1->setObjectName("Game1");
    New1 = Game1->addAction("&New");
    N2 = Game1->addSeparator();
    HighScores1 = Game1->addAction("Change User...");
    N1 = Game1->addSeparator();
    Exit1 = Game1->addAction("E&xit");
    Undo1 = MainMenu1->addAction("Undo");
    Undo1->setEnabled(false);
    Help1 = MainMenu1->addAction("&Help");
    const std::pair<QAction*, const char*> names[] = {
        {New1, "New1"},   {N2, "N2"},       {HighScores1, "HighScores1"},
        {N1, "N1"},       {Exit1, "Exit1"}, {Undo1, "Undo1"},
        {Help1, "Help1"},
    };
    for (const auto& [action, name] : names) {
        action->setObjectName(name);
    }
    QObject::connect(New1, &QAction::triggered, &window, [&commands] { commands.New1Click(); });
    QObject::connect(HighScores1, &QAction::triggered, &window,
                     [&commands] { commands.HighScores1Click(); });
    QObject::connect(Exit1, &QAction::triggered, &window, [&commands] { commands.Exit1Click(); });
    QObject::connect(Undo1, &QAction::triggered, &window, [&commands] { commands.Undo1Click(); });
    QObject::connect(Help1, &QAction::triggered, &window, [&commands] { commands.Help1Click(); });
    setKeys(New1, {QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_N)});
    setKeys(Exit1, {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    // Greyed, Undo takes no key, as it takes no click.
    setKeys(Undo1, {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::Key_Backspace)});
    setKeys(Help1, {QKeySequence(Qt::Key_F1)});

    N3 = Game1->addSeparator();
    N3->setObjectName("N3");
    Statistics1 = Game1->addAction("&Statistics...");
    Statistics1->setObjectName("Statistics1");
    setKeys(Statistics1, {QKeySequence(Qt::Key_F4)});
    QObject::connect(Statistics1, &QAction::triggered, &window,
                     [&commands] { commands.Statistics1Click(); });

    N4 = Game1->addSeparator();
    N4->setObjectName("N4");
    SelectDeal1 = Game1->addAction("Select &Deal...");
    SelectDeal1->setObjectName("SelectDeal1");
    setKeys(SelectDeal1, {QKeySequence(Qt::Key_F3)});
    RestartDeal1 = Game1->addAction("&Restart Deal");
    RestartDeal1->setObjectName("RestartDeal1");
    setKeys(RestartDeal1, {QKeySequence(Qt::CTRL | Qt::Key_R)});
    QObject::connect(SelectDeal1, &QAction::triggered, &window,
                     [&commands] { commands.SelectDeal1Click(); });
    QObject::connect(RestartDeal1, &QAction::triggered, &window,
                     [&commands] { commands.RestartDeal1Click(); });
}

void WindowMenus::buildPlayMenu(QMainWindow& window, MenuCommands& commands) {
    // After the menus the window has always had: the moves by key, each the
    // same move its mouse press names, and the hint.
    Play1 = MainMenu1->addMenu("&Play");
    Play1->setObjectName("Play1");
    for (int column = 1; column <= game::kColumnCount; ++column) {
        const QString digit = QString::number(column);
        QAction* item = Play1->addAction("Column &" + digit);
        item->setObjectName("Column" + digit);
        const int key = Qt::Key_0 + column;
        setKeys(item, {QKeySequence(key), QKeySequence(Qt::KeypadModifier | key)});
        QObject::connect(item, &QAction::triggered, &window,
                         [&commands, column] { commands.play(game::Move::ofColumn(column)); });
    }
    Play1->addSeparator();
    Stock1 = Play1->addAction("Turn &Stock");
    Stock1->setObjectName("Stock1");
    setKeys(Stock1,
            {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
             QKeySequence(Qt::Key_0), QKeySequence(Qt::KeypadModifier | Qt::Key_0),
             QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)});
    QObject::connect(Stock1, &QAction::triggered, &window,
                     [&commands] { commands.play(game::Move::stock()); });
    // The menu bar shows no keys, so Undo, the same item, is here too.
    Play1->addAction(Undo1);
    Redo1 = Play1->addAction("&Redo");
    Redo1->setObjectName("Redo1");
    Redo1->setEnabled(false);
    setKeys(Redo1,
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    QObject::connect(Redo1, &QAction::triggered, &window, [&commands] { commands.Redo1Click(); });
    Play1->addSeparator();
    Hint1 = Play1->addAction("&Hint");
    Hint1->setObjectName("Hint1");
    setKeys(Hint1, {QKeySequence(Qt::Key_H)});
    // A held H would start the search over thirty times a second, taking
    // the mark away each time before it is found again.
    Hint1->setAutoRepeat(false);
    QObject::connect(Hint1, &QAction::triggered, &window, [&commands] { commands.Hint1Click(); });
}

void WindowMenus::buildDealLabel() {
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

void WindowMenus::showDeal(bool dealt, std::uint32_t deal, bool practice) {
    if (!dealt) {
        DealLabel->clear();
        return;
    }
    const QString text = dealText(deal);
    DealLabel->setText(practice ? practiceText(text) : text);
}

}  // namespace app
