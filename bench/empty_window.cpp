// The baseline for start-up figures: an empty main window that quits once
// it has painted. With --stay it stays up until closed, so an outside
// observer can see it mapped.
#include <QApplication>
#include <QMainWindow>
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
    const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    EmptyWindow window(stay);
    window.resize(542, 357);
    window.show();
    return QApplication::exec();
}
