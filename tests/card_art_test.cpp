#include "cards/render/card_art.h"

#include <QColor>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/executor.h"

namespace cards {
namespace {

std::vector<CardId> allCards() {
    std::vector<CardId> cards;
    for (CardId c = 1; c <= 52; ++c) {
        cards.push_back(c);
    }
    for (CardId c = kFirstJoker; c <= kLastJoker; ++c) {
        cards.push_back(c);
    }
    return cards;
}

QImage imageOf(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

bool isRedInk(QRgb c) {
    return qAlpha(c) > 200 && qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 100;
}

bool isInk(QRgb c) {
    return qAlpha(c) > 0 && qGray(c) < 235;
}

int countPixels(const QImage& image, const QRect& area, bool (*test)(QRgb)) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            n += test(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

TEST(CardArtTest, EveryCardHasAFullSizeFace) {
    CardArt art;
    for (CardId card : allCards()) {
        const QPixmap& face = art.face(card);
        ASSERT_FALSE(face.isNull()) << card;
        EXPECT_EQ(face.size(), QSize(71, 96)) << card;
        EXPECT_EQ(face.devicePixelRatio(), 1.0) << card;
    }
}

TEST(CardArtTest, AllFacesAreDifferent) {
    CardArt art;
    const std::vector<CardId> cards = allCards();
    std::vector<QImage> images;
    for (CardId card : cards) {
        images.push_back(imageOf(art.face(card)));
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        for (std::size_t j = i + 1; j < images.size(); ++j) {
            EXPECT_NE(images[i], images[j]) << cards[i] << " vs " << cards[j];
        }
    }
}

TEST(CardArtTest, InvalidIdentitiesGiveNullFacesAndPaintNothing) {
    CardArt art;
    QImage canvas(71, 96, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    for (CardId card : {0, -1, 53, 109, 113, 1000}) {
        EXPECT_TRUE(art.face(card).isNull()) << card;
        QPainter p(&canvas);
        CardArt::paintFace(p, card, QRectF(0, 0, 71, 96));
    }
    EXPECT_EQ(countPixels(canvas, canvas.rect(), [](QRgb c) { return qAlpha(c) != 0; }), 0);
}

TEST(CardArtTest, FacesAreCachedPerIdentity) {
    CardArt art;
    const qint64 key = art.face(12).cacheKey();
    art.face(40);
    EXPECT_EQ(art.face(12).cacheKey(), key);
    EXPECT_NE(art.face(13).cacheKey(), key);
}

TEST(CardArtTest, HighDensityPixmapsHaveDoubleResolution) {
    CardArt art(2.0);
    EXPECT_EQ(art.devicePixelRatio(), 2.0);
    for (const QPixmap* pixmap : {&art.face(1), &art.face(kLastJoker), &art.back(3)}) {
        EXPECT_EQ(pixmap->size(), QSize(142, 192));
        EXPECT_EQ(pixmap->devicePixelRatio(), 2.0);
        EXPECT_EQ(pixmap->deviceIndependentSize(), QSizeF(71, 96));
    }
}

TEST(CardArtTest, CardsHaveRoundedTransparentCornersAndOpaqueMiddles) {
    CardArt art;
    std::vector<QImage> images;
    for (CardId card : allCards()) {
        images.push_back(imageOf(art.face(card)));
    }
    for (int back = 1; back <= CardArt::kBackCount; ++back) {
        images.push_back(imageOf(art.back(back)));
    }
    for (const QImage& image : images) {
        for (QPoint corner : {QPoint(0, 0), QPoint(70, 0), QPoint(0, 95), QPoint(70, 95)}) {
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
        }
        EXPECT_EQ(qAlpha(image.pixel(35, 48)), 255);
        EXPECT_EQ(qAlpha(image.pixel(35, 0)), 255);  // the outline along the top edge
    }
}

TEST(CardArtTest, BacksAreDistinctAndOutOfRangeFallsBackToTheFirst) {
    CardArt art;
    const QImage first = imageOf(art.back(1));
    const QImage second = imageOf(art.back(2));
    const QImage third = imageOf(art.back(3));
    EXPECT_NE(first, second);
    EXPECT_NE(first, third);
    EXPECT_NE(second, third);
    for (int design : {0, -1, CardArt::kBackCount + 1, 99}) {
        EXPECT_EQ(imageOf(art.back(design)), first) << design;
    }
}

// Each back has its own dominant colour: blue, red, teal.
TEST(CardArtTest, BacksHaveTheirOwnColourSchemes) {
    struct Case {
        int design;
        int hue;
    };
    const Case cases[] = {{1, 220}, {2, 355}, {3, 170}};
    CardArt art;
    for (const Case& c : cases) {
        const QImage image = imageOf(art.back(c.design));
        qint64 r = 0, g = 0, b = 0, n = 0;
        for (int y = 20; y < 76; ++y) {
            for (int x = 12; x < 59; ++x, ++n) {
                const QRgb px = image.pixel(x, y);
                r += qRed(px);
                g += qGreen(px);
                b += qBlue(px);
            }
        }
        const QColor mean(int(r / n), int(g / n), int(b / n));
        const int off = std::abs(mean.hsvHue() - c.hue) % 360;
        EXPECT_LE(std::min(off, 360 - off), 25) << c.design << " hue " << mean.hsvHue();
        EXPECT_GT(mean.hsvSaturation(), 60) << c.design;
    }
}

// The index in the top-left corner is in the suit colour, whatever the card.
TEST(CardArtTest, IndexIsRedForRedSuitsAndBlackOtherwise) {
    CardArt art;
    const QRect index(2, 3, 12, 23);
    for (CardId card = 1; card <= 52; ++card) {
        const QImage image = imageOf(art.face(card));
        const bool red = suitOf(card) == Suit::Diamonds || suitOf(card) == Suit::Hearts;
        const int redInk = countPixels(image, index, isRedInk);
        EXPECT_EQ(redInk > 20, red) << card;
        if (!red) {
            EXPECT_EQ(redInk, 0) << card;
            EXPECT_GT(countPixels(image, index, isInk), 20) << card;
        }
        if (rankOf(card) <= 10) {
            EXPECT_EQ(countPixels(image, image.rect(), isRedInk) > 0, red) << card;
        }
    }
}

// Even "10" stays inside the narrow index column, clear of the pips.
TEST(CardArtTest, IndexFitsItsColumn) {
    CardArt art;
    for (CardId card = 1; card <= 52; ++card) {
        if (rankOf(card) > 10) {
            continue;
        }
        const QImage image = imageOf(art.face(card));
        EXPECT_EQ(countPixels(image, QRect(13, 2, 2, 26), isInk), 0) << card;
        EXPECT_EQ(countPixels(image, QRect(56, 68, 2, 26), isInk), 0) << card;
    }
}

// The bottom-right index is the top-left one turned half round.
TEST(CardArtTest, CornerIndicesMirrorEachOther) {
    CardArt art;
    for (CardId card : allCards()) {
        const QImage image = imageOf(art.face(card));
        const QImage topLeft = image.copy(2, 2, 12, 40);
        const QImage bottomRight = image.copy(71 - 14, 96 - 42, 12, 40).mirrored(true, true);
        int mismatched = 0;
        for (int y = 0; y < topLeft.height(); ++y) {
            for (int x = 0; x < topLeft.width(); ++x) {
                mismatched += isInk(topLeft.pixel(x, y)) != isInk(bottomRight.pixel(x, y));
            }
        }
        EXPECT_LE(mismatched, 4) << card;
        EXPECT_GT(countPixels(topLeft, topLeft.rect(), isInk), 20) << card;
    }
}

// On the table a covered card shows only its top 20 pixels; its index must be
// whole there: rank above, small suit below, nothing of either in rows 19-20
// of the index column (x 2-12; court and joker panels begin right of it).
TEST(CardArtTest, TopStripHoldsTheWholeIndex) {
    for (int ratio : {1, 2}) {
        CardArt art(ratio);
        for (CardId card : allCards()) {
            const QImage image = imageOf(art.face(card));
            const auto logical = [ratio](int x, int y, int w, int h) {
                return QRect(x * ratio, y * ratio, w * ratio, h * ratio);
            };
            EXPECT_EQ(countPixels(image, logical(2, 19, 11, 2), isInk), 0)
                << card << " at " << ratio << "x";
            EXPECT_GT(countPixels(image, logical(2, 2, 12, 9), isInk), 12 * ratio * ratio)
                << card << " at " << ratio << "x";
            EXPECT_GT(countPixels(image, logical(2, 12, 12, 7), isInk), 12 * ratio * ratio)
                << card << " at " << ratio << "x";
        }
    }
}

QImage topStrip(CardArt& art, CardId card) {
    return imageOf(art.face(card)).copy(0, 0, 71, 20);
}

int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y);
            const QRgb pb = b.pixel(x, y);
            const int d = std::abs(qRed(pa) - qRed(pb)) + std::abs(qGreen(pa) - qGreen(pb)) +
                          std::abs(qBlue(pa) - qBlue(pb));
            n += d > 96 ? 1 : 0;
        }
    }
    return n;
}

// Every covered card can be told from every other by its strip alone, and a
// joker's strip is far from any jack's.
TEST(CardArtTest, TopStripsAreAllDifferentAndJokersStandOut) {
    CardArt art;
    const std::vector<CardId> cards = allCards();
    std::vector<QImage> strips;
    for (CardId card : cards) {
        strips.push_back(topStrip(art, card));
    }
    for (std::size_t i = 0; i < strips.size(); ++i) {
        for (std::size_t j = i + 1; j < strips.size(); ++j) {
            EXPECT_NE(strips[i], strips[j]) << cards[i] << " vs " << cards[j];
        }
    }
    for (CardId joker = kFirstJoker; joker <= kLastJoker; ++joker) {
        for (Suit suit : {Suit::Clubs, Suit::Diamonds, Suit::Hearts, Suit::Spades}) {
            const CardId jack = packCard(suit, 11);
            EXPECT_GT(differingPixels(topStrip(art, joker), topStrip(art, jack)), 250)
                << joker << " vs " << jack;
        }
    }
}

std::vector<CardId> courtCards() {
    std::vector<CardId> courts;
    for (Suit suit : {Suit::Clubs, Suit::Diamonds, Suit::Hearts, Suit::Spades}) {
        for (int rank = 11; rank <= 13; ++rank) {
            courts.push_back(packCard(suit, rank));
        }
    }
    return courts;
}

// The framed picture of a court card, inside its border, at 3x.
QImage courtPicture(CardArt& art, CardId card) {
    return imageOf(art.face(card)).copy(QRect(3 * 15, 3 * 10, 3 * 41, 3 * 76));
}

// Anything but the panel's cream ground counts as the figure.
bool isFigure(QRgb c) {
    return std::abs(qRed(c) - 253) + std::abs(qGreen(c) - 249) + std::abs(qBlue(c) - 238) > 40;
}

// Twelve figures of their own, each filling most of its frame.
TEST(CardArtTest, CourtPicturesAreDistinctAndFillTheirFrames) {
    CardArt art(3.0);
    const std::vector<CardId> courts = courtCards();
    std::vector<QImage> pictures;
    for (CardId card : courts) {
        pictures.push_back(courtPicture(art, card));
        const QImage& picture = pictures.back();
        const int area = picture.width() * picture.height();
        EXPECT_GT(countPixels(picture, picture.rect(), isFigure), area * 60 / 100) << card;
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        for (std::size_t j = i + 1; j < pictures.size(); ++j) {
            EXPECT_GT(differingPixels(pictures[i], pictures[j]), pictures[i].width() * 20)
                << courts[i] << " vs " << courts[j];
        }
    }
}

// A double-headed court: the lower half is the upper half turned round.
TEST(CardArtTest, CourtPicturesAreHalfTurnSymmetric) {
    CardArt art(3.0);
    for (CardId card : courtCards()) {
        const QImage picture = courtPicture(art, card);
        const QImage turned = picture.mirrored(true, true);
        EXPECT_LT(differingPixels(picture, turned), picture.width() * picture.height() / 50)
            << card;
    }
}

TEST(CardArtTest, PaintingScalesToTheTargetRectangle) {
    CardArt sharp(2.0);
    QImage canvas(142, 192, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        CardArt::paintFace(p, 25, QRectF(0, 0, 142, 192));
    }
    EXPECT_EQ(canvas.convertToFormat(QImage::Format_ARGB32), imageOf(sharp.face(25)));
}

// At each common pixel ratio the card is drawn at that ratio, not a smaller
// one scaled up: device size round(71 r) x round(96 r), and across the middle
// row the outline is solid up to its width and the face pure white one pixel
// past it. A scaled-up card smears the outline over the following pixels.
TEST(CardArtTest, EveryPixelRatioGetsSharpArtOfItsOwn) {
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        CardArt art(ratio);
        const QSize device(qRound(71 * ratio), qRound(96 * ratio));
        // The outline is one card unit wide, so this many device pixels.
        const qreal line = device.width() / 71.0;
        for (const QPixmap* pixmap : {&art.face(1), &art.face(kLastJoker), &art.back(2)}) {
            ASSERT_EQ(pixmap->size(), device);
            EXPECT_EQ(pixmap->devicePixelRatio(), ratio);
            const QImage image = imageOf(*pixmap);
            const int y = image.height() / 2;
            for (int x = 0; x < static_cast<int>(line); ++x) {
                const QRgb c = image.pixel(x, y);
                EXPECT_EQ(qAlpha(c), 255) << x;
                EXPECT_LT(qGray(c), 110) << x;
                EXPECT_EQ(image.pixel(image.width() - 1 - x, y), c) << x;
            }
        }
        // A face is white inside its outline, on both sides.
        const QImage face = imageOf(art.face(1));
        const int inside = static_cast<int>(std::ceil(line));
        EXPECT_EQ(face.pixel(inside, face.height() / 2), qRgb(255, 255, 255));
        EXPECT_EQ(face.pixel(face.width() - 1 - inside, face.height() / 2), qRgb(255, 255, 255));
    }
}

// The pack is drawn on the pool while the window gets ready; what it draws
// is what the card would be drawn as on the spot.
TEST(CardArtTest, BackgroundDrawingGivesTheSameArt) {
    platform::Executor pool(2);
    CardArt background(1.5);
    background.drawInBackground(pool);
    CardArt direct(1.5);
    for (CardId card : allCards()) {
        EXPECT_EQ(imageOf(background.face(card)), imageOf(direct.face(card))) << card;
    }
    for (int back = 1; back <= CardArt::kBackCount; ++back) {
        EXPECT_EQ(imageOf(background.back(back)), imageOf(direct.back(back))) << back;
    }
    EXPECT_TRUE(background.isReady());
}

// Helpers that join the drawing part-way give the same art, and a card taken
// while they draw is whole.
TEST(CardArtTest, HelpersJoiningTheDrawingGiveTheSameArt) {
    platform::Executor pool(4);
    CardArt background(2.0);
    background.drawInBackground(pool);
    const QImage firstFace = imageOf(background.face(kLastJoker));
    background.useMoreThreads();
    background.useMoreThreads();
    CardArt direct(2.0);
    EXPECT_EQ(firstFace, imageOf(direct.face(kLastJoker)));
    for (CardId card : allCards()) {
        EXPECT_EQ(imageOf(background.face(card)), imageOf(direct.face(card))) << card;
    }
    EXPECT_EQ(imageOf(background.back(kTableBack)), imageOf(direct.back(kTableBack)));
    EXPECT_TRUE(background.isReady());
}

// Without background drawing there is nothing to help with.
TEST(CardArtTest, HelpersWithoutBackgroundDrawingDoNothing) {
    CardArt art(1.0);
    art.useMoreThreads();
    EXPECT_TRUE(art.isReady());
    EXPECT_FALSE(art.face(1).isNull());
}

// The threads of this process that bear its name: the pool's workers and any
// other std::thread (which keeps the name of the thread that started it),
// not Qt's pool threads or others, which name themselves.
int ownThreads() {
    std::ifstream self("/proc/self/comm");
    std::string name;
    std::getline(self, name);
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string taskName;
        if (std::getline(comm, taskName) && taskName == name) {
            ++count;
        }
    }
    return count;
}

// Returns once every worker of pool is free at the same time: a task of a
// dropped art still drawing, or a helper left waiting for the letters,
// would hold this up (for ever, in the second case).
// (Not std::latch: this library's hangs when every thread waits on it.)
void waitForEveryWorker(platform::Executor& pool) {
    struct Meeting {
        std::mutex mutex;
        std::condition_variable changed;
        unsigned arrived = 0;
    };
    // Shared: the workers may still be on their way out when this returns.
    const auto meeting = std::make_shared<Meeting>();
    const unsigned all = pool.threads();
    for (unsigned i = 0; i < all; ++i) {
        pool.post([meeting, all] {
            std::unique_lock lock(meeting->mutex);
            ++meeting->arrived;
            meeting->changed.notify_all();
            meeting->changed.wait(lock, [&] { return meeting->arrived >= all; });
        });
    }
    std::unique_lock lock(meeting->mutex);
    meeting->changed.wait(lock, [&] { return meeting->arrived >= all; });
}

// A window closed at once stops its drawing; nothing waits for the pack,
// nor for tasks of the art still queued behind others on the pool, and the
// art starts no thread of its own.
TEST(CardArtTest, ArtDroppedWhileDrawingStopsCleanly) {
    platform::Executor pool(1 + CardArt::kMaxHelpers);
    const int before = ownThreads();
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(testing::Message() << "drop " << i);
        const bool helpers = i % 2 == 1;
        // Every third art finds the pool busy: its tasks are still queued
        // when it goes.
        const bool busy = i % 3 == 2;
        std::promise<void> gate;
        const std::shared_future<void> opened = gate.get_future().share();
        if (busy) {
            for (unsigned w = 0; w < pool.threads(); ++w) {
                pool.post([opened] { opened.wait(); });
            }
        }
        {
            CardArt art(2.0);
            art.drawInBackground(pool);
            if (helpers) {
                art.useMoreThreads(CardArt::kMaxHelpers);  // still waiting for the letters
            }
        }
        gate.set_value();
        waitForEveryWorker(pool);
        EXPECT_EQ(ownThreads(), before) << "the art started a thread of its own";
    }
    // Nothing of the dropped drawing is left for the next art to meet.
    CardArt next(2.0);
    next.drawInBackground(pool);
    next.useMoreThreads(CardArt::kMaxHelpers);
    CardArt direct(2.0);
    EXPECT_EQ(imageOf(next.face(kLastJoker)), imageOf(direct.face(kLastJoker)));
    EXPECT_EQ(imageOf(next.back(kTableBack)), imageOf(direct.back(kTableBack)));
}

TEST(ProgramIconTest, SmallIconIsA16ColourIndexedImage) {
    const QImage icon = programIcon32();
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.format(), QImage::Format_Indexed8);
    EXPECT_LE(icon.colorCount(), 16);
    QSet<int> used;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            used.insert(icon.pixelIndex(x, y));
        }
    }
    EXPECT_GE(used.size(), 5);
    const QImage rgb = icon.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(rgb.pixel(0, 0)), 0);
    EXPECT_GT(countPixels(rgb, rgb.rect(), isRedInk), 60);  // the heart
}

TEST(ProgramIconTest, LargeIconIsTheSameDesign) {
    const QImage large = programIconLarge(256);
    EXPECT_EQ(large.size(), QSize(256, 256));
    EXPECT_TRUE(large.hasAlphaChannel());
    const QImage small = programIcon32().convertToFormat(QImage::Format_ARGB32);
    const QImage shrunk = large.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    int agree = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            agree += isRedInk(small.pixel(x, y)) == isRedInk(shrunk.pixel(x, y));
        }
    }
    EXPECT_GE(agree, 32 * 32 * 95 / 100);
}

}  // namespace
}  // namespace cards
