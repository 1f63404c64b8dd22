// The baseline for start-up figures: an empty main window that quits once
// it has painted. With --stay it stays up until closed, so an outside
// observer can see it mapped. With --text it has a menu bar and a line of
// text, the least a real window shows, so fonts are loaded as in the game.
// With --shape it has the game's menu bar and a status panel of the game's
// layout over a plain client area: what the game costs beyond that is the
// game's own.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <cstring>

namespace {

class EmptyWindow : public QMainWindow {
  public:
    explicit EmptyWindow(bool stay) : stay_(stay) { setWindowTitle("Empty Window"); }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QMainWindow::paintEvent(event);
        if (!painted_ && !stay_) {
            painted_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

  private:
    bool stay_;
    bool painted_ = false;
};

// The game's menu bar: a Game menu and two plain commands.
void addGameMenu(QMainWindow& window) {
    QMenu* game = window.menuBar()->addMenu("&Game");
    game->addAction("&New");
    game->addSeparator();
    game->addAction("Change User...");
    game->addSeparator();
    game->addAction("E&xit");
    window.menuBar()->addAction("Undo");
    window.menuBar()->addAction("&Help");
}

// A 542 x 332 client area with the game's 25-pixel status panel at its
// foot: three captions and three sunken figure boxes.
QWidget* gameShapedClient() {
    auto* client = new QWidget;
    client->setFixedSize(542, 332);
    auto* panel = new QFrame(client);
    panel->setGeometry(0, 307, 542, 25);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Button);
    QFont font = panel->font();
    font.setPixelSize(11);
    panel->setFont(font);
    struct Item {
        const char* caption;
        int captionLeft;
        int boxLeft;
    };
    for (const Item& item : {Item{"Current Score", 3, 78}, Item{"Average Score", 200, 281},
                             Item{"High Score", 445, 506}}) {
        auto* caption = new QLabel(item.caption, panel);
        caption->setGeometry(item.captionLeft, 6, 71, 13);
        auto* box = new QLabel("0", panel);
        box->setGeometry(item.boxLeft, 3, 34, 19);
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        box->setAlignment(Qt::AlignCenter);
    }
    return client;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    bool stay = false;
    bool text = false;
    bool shape = false;
    for (int i = 1; i < argc; ++i) {
        stay = stay || std::strcmp(argv[i], "--stay") == 0;
        text = text || std::strcmp(argv[i], "--text") == 0;
        shape = shape || std::strcmp(argv[i], "--shape") == 0;
    }
    EmptyWindow window(stay);
    if (shape) {
        addGameMenu(window);
        window.setCentralWidget(gameShapedClient());
        window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    } else {
        if (text) {
            window.menuBar()->addMenu("&Game");
            window.setCentralWidget(new QLabel("Current Score"));
        }
        window.resize(542, 357);
    }
    window.show();
    return QApplication::exec();
}
