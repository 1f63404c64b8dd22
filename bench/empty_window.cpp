// The baseline for start-up figures: an empty main window that quits once
// it has painted. With --stay it stays up until closed, so an outside
// observer can see it mapped. With --text it has a menu bar and a line of
// text, the least a real window shows, so fonts are loaded as in the game.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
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

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    bool stay = false;
    bool text = false;
    for (int i = 1; i < argc; ++i) {
        stay = stay || std::strcmp(argv[i], "--stay") == 0;
        text = text || std::strcmp(argv[i], "--text") == 0;
    }
    EmptyWindow window(stay);
    if (text) {
        window.menuBar()->addMenu("&Game");
        window.setCentralWidget(new QLabel("Current Score"));
    }
    window.resize(542, 357);
    window.show();
    return QApplication::exec();
}
