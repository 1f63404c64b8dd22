#include "app/dialogs/statistics_window.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/history_panel.h"
#include "app/window/name_text.h"
#include "records/records.h"

namespace app {

namespace {

// Past this many rows the list scrolls rather than the window growing.
constexpr int kMaxVisibleRows = 15;
// On a screen too short for that many (a large font, a scaled screen), the
// list gives up rows down to this many so Close stays on the screen.
constexpr int kMinVisibleRows = 3;
// Room left for the window manager's title bar.
constexpr int kTitleBarAllowance = 48;
// A name longer than this is cut short in view; its tooltip holds it whole.
constexpr int kMaxNameWidth = 320;
constexpr int kRowPadding = 6;
// The history below the list is never narrower than this, so its lines wrap
// sensibly under a narrow list.
constexpr int kMinHistoryWidth = 360;
// A name item's name as stored, which the history is read by.
constexpr int kStoredNameRole = Qt::UserRole + 1;

QString nameText(const std::string& name) {
    return withoutControlCharacters(QString::fromStdString(name));
}

// Names sort as the player's language sorts them.
class NameItem : public QTableWidgetItem {
  public:
    explicit NameItem(const QString& text) : QTableWidgetItem(text) {}
    bool operator<(const QTableWidgetItem& other) const override {
        return QString::localeAwareCompare(text(), other.text()) < 0;
    }
};

// Shows a figure as the window's boxes show it and sorts by its value; an
// empty cell sorts below every figure.
class NumberItem : public QTableWidgetItem {
  public:
    NumberItem() = default;
    explicit NumberItem(const QString& text) : QTableWidgetItem(text) {
        setData(Qt::UserRole, text.toLongLong());
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTableWidgetItem& other) const override {
        const QVariant mine = data(Qt::UserRole);
        const QVariant theirs = other.data(Qt::UserRole);
        if (!mine.isValid() || !theirs.isValid()) {
            return !mine.isValid() && theirs.isValid();
        }
        return mine.toLongLong() < theirs.toLongLong();
    }
};

QTableWidgetItem* header(const QString& text, Qt::SortOrder firstOrder) {
    auto* item = new QTableWidgetItem(text);
    // Names start from A, figures from the highest.
    item->setData(Qt::InitialSortOrderRole, static_cast<int>(firstOrder));
    return item;
}

}  // namespace

StatisticsWindow::StatisticsWindow(const records::StoredPlayers& stored,
                                   const std::string& currentPlayer, QWidget* parent,
                                   history::HistoryReader* history)
    : QDialog(parent) {
    setObjectName("Statistics");
    setWindowTitle("Statistics");
    auto* layout = new QVBoxLayout(this);
    summary_ = new QLabel(summaryText(stored), this);
    summary_->setObjectName("StatisticsSummary");
    summary_->setTextFormat(Qt::PlainText);  // names are never markup
    table_ = new QTableWidget(0, kColumns, this);
    table_->setObjectName("StatisticsTable");
    table_->setAccessibleName("Players");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrows move between rows; Tab goes on to Close.
    table_->setTabKeyNavigation(false);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->verticalHeader()->hide();
    table_->setWordWrap(false);
    // One line of text a row, not the style's roomier default.
    table_->verticalHeader()->setMinimumSectionSize(1);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + kRowPadding);
    table_->setHorizontalHeaderItem(kPlayerColumn, header("Player", Qt::AscendingOrder));
    table_->setHorizontalHeaderItem(kGamesColumn, header("Games", Qt::DescendingOrder));
    table_->setHorizontalHeaderItem(kAverageColumn, header("Average", Qt::DescendingOrder));
    table_->setHorizontalHeaderItem(kHighScoreColumn, header("High Score", Qt::DescendingOrder));
    fill(stored.list, currentPlayer);

    // A plain button: a standard one would have the style look up its icon.
    auto* buttons = new QDialogButtonBox(this);
    auto* close = new QPushButton(QCoreApplication::translate("QPlatformTheme", "Close"), buttons);
    close->setObjectName("Close");
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    layout->addWidget(summary_);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    fitTable(kMaxVisibleRows);
    if (history != nullptr) {
        history_ = new HistoryPanel(*history, this);
        history_->setFixedWidth(std::max(table_->width(), kMinHistoryWidth));
        layout->insertWidget(layout->indexOf(buttons), history_);
        history_->showPlayer(currentPlayer);
        connect(table_, &QTableWidget::itemSelectionChanged, this,
                &StatisticsWindow::showSelectedPlayer);
    }
    fitToScreen();
}

void StatisticsWindow::fitToScreen() {
    const int room = screen()->availableGeometry().height() - kTitleBarAllowance;
    layout()->invalidate();
    const int excess = layout()->totalSizeHint().height() - room;
    const int rowHeight = table_->verticalHeader()->defaultSectionSize();
    const int shown = std::clamp(table_->rowCount(), 1, kMaxVisibleRows);
    if (excess <= 0 || shown <= kMinVisibleRows) {
        return;
    }
    const int drop = (excess + rowHeight - 1) / rowHeight;
    fitTable(std::max(kMinVisibleRows, shown - drop));
}

void StatisticsWindow::showSelectedPlayer() {
    const QList<QTableWidgetItem*> selected = table_->selectedItems();
    for (const QTableWidgetItem* item : selected) {
        if (item->column() == kPlayerColumn) {
            const QByteArray name = item->data(kStoredNameRole).toByteArray();
            history_->showPlayer(name.toStdString());
            return;
        }
    }
}

QString StatisticsWindow::summaryText(const records::StoredPlayers& stored) {
    if (!stored.failure.empty()) {
        return "The statistics could not be read: " + QString::fromStdString(stored.failure) + ".";
    }
    const records::PlayerList& list = stored.list;
    QStringList lines;
    if (list.players.empty()) {
        lines << "No games are recorded yet.";
    }
    if (list.hasHighScore) {
        QString line = "High score: " + QString::number(list.highScore);
        if (!list.holder.empty()) {
            line += ", held by " + nameText(list.holder);
        }
        lines << line + ".";
    } else if (!list.players.empty()) {
        lines << "No high score yet.";
    }
    return lines.join('\n');
}

void StatisticsWindow::fill(const records::PlayerList& list, const std::string& currentPlayer) {
    table_->setRowCount(static_cast<int>(list.players.size()));
    const std::string signedIn = records::upperAscii(currentPlayer);
    int row = 0;
    for (const records::PlayerRecord& player : list.players) {
        auto* name = new NameItem(nameText(player.name));
        name->setToolTip(name->text());
        name->setData(kStoredNameRole,
                      QByteArray(player.name.data(), static_cast<qsizetype>(player.name.size())));
        QTableWidgetItem* cells[kColumns] = {
            name,
            new NumberItem(QString::number(player.games)),
            new NumberItem(QString::fromStdString(player.average)),
            player.holdsHighScore ? new NumberItem(QString::number(list.highScore))
                                  : new NumberItem(),
        };
        // As a sign-in matches the name to its section.
        const bool current = records::upperAscii(player.name) == signedIn;
        for (int column = 0; column < kColumns; ++column) {
            QTableWidgetItem* cell = cells[column];
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (current) {
                QFont bold = table_->font();
                bold.setBold(true);
                cell->setFont(bold);
            }
            table_->setItem(row, column, cell);
        }
        if (current) {
            name->setToolTip(name->text() + " (signed in)");
            // The bold face is not heard: the mark is said with the name.
            name->setData(Qt::AccessibleTextRole, name->text() + " (signed in)");
            name->setData(Qt::AccessibleDescriptionRole, QStringLiteral("signed in"));
        }
        ++row;
    }
    table_->horizontalHeader()->setSortIndicator(kPlayerColumn, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
}

void StatisticsWindow::fitTable(int maxRows) {
    table_->resizeColumnsToContents();
    table_->setColumnWidth(kPlayerColumn,
                           std::min(table_->columnWidth(kPlayerColumn), kMaxNameWidth));
    const int rows = table_->rowCount();
    const int frame = 2 * table_->frameWidth();
    int width = table_->horizontalHeader()->length() + frame;
    if (rows > maxRows) {
        width += table_->verticalScrollBar()->sizeHint().width();
    }
    // An empty list keeps the room of one row, so it reads as a list.
    const int shown = std::clamp(rows, 1, maxRows);
    const int rowHeight = table_->verticalHeader()->defaultSectionSize();
    const int height = table_->horizontalHeader()->sizeHint().height() + shown * rowHeight + frame;
    table_->setFixedSize(width, height);
}

}  // namespace app
