#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace app {

// Turns SIGTERM, SIGINT and SIGHUP (logout, a closed terminal, a kill) into
// a call on the event loop, so the window closes the normal way and the
// records are written. One per process.
class SignalCloser : public QObject {
  public:
    explicit SignalCloser(std::function<void()> onSignal, QObject* parent = nullptr);
    ~SignalCloser() override;

  private:
    void drain();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace app
