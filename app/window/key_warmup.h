#pragma once

class QWidget;

namespace app {

// The first key pressed into a text field in a session is slower than any
// other by several milliseconds: on X11, Qt's compose input context reads
// the locale's whole compose table only then. For the name prompt that key
// is usually Return, the one the player waits on. A warm-up armed on the
// prompt's field loads the table while the player reads: once the field has
// the focus of an active window, the program sends its own window one press
// of a key that has no symbol and no text. The input context takes it as its
// cue; nothing else acts on such a key.
//
// Runs once per program, only on X11 with Qt's own compose context (not
// under a desktop input method), and never while an assistive technology
// may be listening to key presses (it would hear the made-up one).
class TextInputWarmUp {
  public:
    // Warms up when field next takes the focus in an active window, unless
    // that has been done. The warm-up must outlive the field.
    void arm(QWidget& field);

  private:
    friend class WarmUpOnFocus;
    void run(QWidget& field);

    bool done_ = false;
};

}  // namespace app
