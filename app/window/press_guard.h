#pragma once

#include <chrono>
#include <functional>

class QWidget;

namespace app {

// Where the boxes read the time; a test sets it by hand.
using BoxClock = std::function<std::chrono::steady_clock::time_point()>;

// How long a box that has just been shown takes no press.
inline constexpr std::chrono::milliseconds kFreshBoxTime{300};

// The steady clock of the running program.
BoxClock steadyBoxClock();

// A box opens where the player was clicking or under a held key (the stock,
// where "Deal Again?" appears), so a press meant for the table would answer
// it. From now until kFreshBoxTime after box is next shown, the box and
// everything in it ignore mouse presses, releases and double clicks, key
// presses and releases (auto-repeated ones included) and keyboard
// shortcuts; the title-bar close button and a program closing the box are
// not presses and work at once. The guard belongs to box and goes with it.
// Prompts that take typing go without it: they open only when asked for,
// and a key typed into one at once must not be lost.
void ignoreEarlyPresses(QWidget& box, BoxClock clock);

}  // namespace app
