// Draws the whole pack on a pool with helpers, as a deal
// right after the start does, then every face and back again on this thread
// alone, and names every card whose two drawings differ. Meant to be run as
// many fresh processes: a race on state that the first drawing fills in
// shows only in a cold process.
//
//   art_threads_probe [RATIO [HELPERS]]   exit 0 when all agree, 1 when not

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cards/card_identity.h"
#include "cards/render/card_art.h"
#include "platform/executor.h"

namespace {

std::vector<cards::CardId> pack() {
    std::vector<cards::CardId> cards;
    for (cards::CardId card = 1; card <= 52; ++card) {
        cards.push_back(card);
    }
    for (cards::CardId card = cards::kFirstJoker; card <= cards::kLastJoker; ++card) {
        cards.push_back(card);
    }
    return cards;
}

QImage imageOf(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const qreal ratio = argc > 1 ? std::strtod(argv[1], nullptr) : 1.0;
    const int helpers = argc > 2 ? std::atoi(argv[2]) : 2;
    QApplication app(argc, argv);

    // As in the program: the pool is made once the application is, and
    // outlives the art.
    platform::Executor pool(static_cast<unsigned>(std::max(helpers, 0)) + 1);
    cards::CardArt threaded(ratio);
    threaded.drawInBackground(pool);
    threaded.useMoreThreads(helpers);
    // Taken in pack order on this thread too, so it draws what no worker has
    // claimed yet, as the first deal does.
    std::vector<QImage> faces;
    for (const cards::CardId card : pack()) {
        faces.push_back(imageOf(threaded.face(card)));
    }
    const QImage back = imageOf(threaded.back(cards::kTableBack));

    cards::CardArt alone(ratio);
    int wrong = 0;
    std::size_t i = 0;
    for (const cards::CardId card : pack()) {
        if (faces[i++] != imageOf(alone.face(card))) {
            std::printf("face %d differs\n", card);
            ++wrong;
        }
    }
    if (back != imageOf(alone.back(cards::kTableBack))) {
        std::printf("back %d differs\n", cards::kTableBack);
        ++wrong;
    }
    return wrong == 0 ? 0 : 1;
}
