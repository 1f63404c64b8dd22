#include <gtest/gtest.h>

#include "app/table/spoken_lines.h"

namespace {

const QString kCleared =
    QStringLiteral("Hand cleared: bonus 10 + 4; score 40; a new hand is dealt");
const QString kReview =
    QStringLiteral("From the deal, the best line clears this hand with 4 stock cards left");

TEST(SpokenLinesTest, AFollowUpJoinsTheLineStillBeingRead) {
    struct Case {
        const char* what;
        bool followUp;
        std::int64_t after;  // ms from the first line
        QString expected;
    };
    const std::int64_t readFirst = app::SpokenLines::readingMs(kCleared.size());
    const Case cases[] = {
        {"in the same millisecond", true, 0, kCleared + ". " + kReview},
        {"40 ms later", true, 40, kCleared + ". " + kReview},
        {"just before the line is read", true, readFirst - 1, kCleared + ". " + kReview},
        {"once the line has been read", true, readFirst, kReview},
        {"a press's own line at once", false, 0, kReview},
        {"a clock that went back", true, -5, kReview},
    };
    for (const Case& c : cases) {
        app::SpokenLines lines;
        const std::int64_t start = 100'000;
        EXPECT_EQ(lines.next(kCleared, false, start), kCleared);
        EXPECT_EQ(lines.next(kReview, c.followUp, start + c.after), c.expected) << c.what;
    }
}

TEST(SpokenLinesTest, AJoinedLineIsReadFromItsStartAgain) {
    app::SpokenLines lines;
    const QString over = QStringLiteral("Game over: score 12. Click the stock.");
    lines.next(over, false, 0);
    const QString joined = lines.next(kReview, true, 10);
    // No doubled stop where the first line ends in one.
    EXPECT_EQ(joined, over + " " + kReview);
    // The join is one line now: the reader needs the time of the whole.
    const std::int64_t whole = app::SpokenLines::readingMs(joined.size());
    EXPECT_EQ(lines.next(QStringLiteral("more"), true, 10 + whole - 1), joined + ". more");
}

TEST(SpokenLinesTest, ReadingTimeGrowsWithTheLineAboveAFloor) {
    EXPECT_EQ(app::SpokenLines::readingMs(0), app::SpokenLines::readingMs(3));
    EXPECT_GE(app::SpokenLines::readingMs(0), 1000);
    EXPECT_GT(app::SpokenLines::readingMs(120), app::SpokenLines::readingMs(60));
    // A cleared hand's line takes a reader some seconds at a slow rate.
    EXPECT_GE(app::SpokenLines::readingMs(kCleared.size()), 4000);
}

}  // namespace
