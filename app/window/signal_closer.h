#pragma once

#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace app {

// Turns SIGTERM, SIGINT and SIGHUP (logout, a closed terminal, a kill) into
// a call on the event loop, where the program can save and end the normal
// way. A signal handler may do almost nothing, so it only writes a byte to
// a socket the event loop watches.
//
// At most one exists at a time (a second one refuses to install: active()
// is false); the signal actions in place before it come back when it goes.
class SignalCloser : public QObject {
  public:
    explicit SignalCloser(std::function<void()> onSignal, QObject* parent = nullptr);
    ~SignalCloser() override;
    SignalCloser(const SignalCloser&) = delete;
    SignalCloser& operator=(const SignalCloser&) = delete;

    // True when this one catches the signals.
    bool active() const { return notifier_ != nullptr; }

  private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    void drain();

    std::function<void()> onSignal_;
    int readEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[std::size(kSignals)]{};
};

}  // namespace app
