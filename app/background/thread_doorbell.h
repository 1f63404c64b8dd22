#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

class QSocketNotifier;

namespace app {

// Lets a plain thread wake the thread that owns this object (the GUI
// thread) without touching any Qt object: ring() writes a byte to a socket,
// and onRing runs on the owner's event loop. Rings that come before the loop
// gets to them run onRing once. The worker hands its data over under a
// mutex of its own; the socket only says "look".
//
// ring() may be called from any thread and after this object is gone, as
// long as the Bell it was called on is alive: a Bell outlives its doorbell
// by shared ownership, and rings nothing once the doorbell has closed it.
class ThreadDoorbell : public QObject {
  public:
    class Bell {
      public:
        void ring();

      private:
        friend class ThreadDoorbell;
        std::mutex mutex_;
        int writeEnd_ = -1;  // under mutex_; -1 once the doorbell is gone
    };

    ThreadDoorbell(std::function<void()> onRing, QObject* parent = nullptr);
    ~ThreadDoorbell() override;
    ThreadDoorbell(const ThreadDoorbell&) = delete;
    ThreadDoorbell& operator=(const ThreadDoorbell&) = delete;

    // False when no socket could be made (the process is out of
    // descriptors): then nothing rings.
    bool valid() const { return notifier_ != nullptr; }
    // What workers ring; keep a copy of the pointer, not of the doorbell.
    const std::shared_ptr<Bell>& bell() const { return bell_; }

  private:
    void drain();

    std::function<void()> onRing_;
    std::shared_ptr<Bell> bell_;
    int readEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace app
