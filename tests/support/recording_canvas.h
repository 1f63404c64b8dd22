#pragma once

#include <vector>

#include "cards/card_canvas.h"

namespace testing_support {

// A canvas that keeps what it was asked to draw, in order.
class RecordingCanvas : public cards::CardCanvas {
  public:
    struct Paint {
        bool face;
        int what;  // card identity for a face, back number for a back
        int x;
        int y;
    };
    struct Rect {
        int x, y, w, h;
    };

    bool ready = true;
    std::vector<Paint> paints;
    std::vector<Rect> invalidated;

    bool prepareCards() override { return ready; }
    void invalidate(int x, int y, int w, int h) override { invalidated.push_back({x, y, w, h}); }
    void paintFace(cards::CardId card, int x, int y) override {
        paints.push_back({true, card, x, y});
    }
    void paintBack(int back, int x, int y) override { paints.push_back({false, back, x, y}); }
};

}  // namespace testing_support
