// The words beside the foundation for a hint: the best move's chance as a
// whole percentage that never reads 0% while a chance remains nor 100% while
// the hand may still fail, and "No line clears this hand any more" when
// nothing can clear it.

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "app/window/hint_odds.h"

namespace {

struct OddsCase {
    double chance;
    int percent;
    const char* said;
};

void PrintTo(const OddsCase& c, std::ostream* out) {
    *out << "chance " << c.chance;
}

class HintOddsTest : public testing::TestWithParam<OddsCase> {};

// A hint whose best move is column 2 with the chance given, beside a worse
// stock turn that must not be the one read.
game::FairHint answerWith(double chance) {
    game::FairHint answer;
    answer.best = game::Move::ofColumn(2);
    answer.moves = {{game::Move::ofColumn(2), chance, 10}, {game::Move::stock(), 0.25, 5}};
    return answer;
}

TEST_P(HintOddsTest, ReadsTheBestMovesChance) {
    const OddsCase& c = GetParam();
    EXPECT_EQ(app::percentOf(c.chance), c.percent);
    EXPECT_EQ(app::oddsText(answerWith(c.chance)).toStdString(), std::string(c.said));
}

constexpr double kLeast = std::numeric_limits<double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Chances, HintOddsTest,
    testing::Values(OddsCase{0, 0, "No line clears this hand any more"},
                    OddsCase{kLeast, 1, "1% to clear"}, OddsCase{0.0049, 1, "1% to clear"},
                    OddsCase{0.0051, 1, "1% to clear"}, OddsCase{0.0149, 1, "1% to clear"},
                    OddsCase{0.0151, 2, "2% to clear"}, OddsCase{0.5, 50, "50% to clear"},
                    OddsCase{0.9849, 98, "98% to clear"}, OddsCase{0.9851, 99, "99% to clear"},
                    OddsCase{0.995, 99, "99% to clear"}, OddsCase{1 - 1e-12, 99, "99% to clear"},
                    OddsCase{1, 100, "100% to clear"},
                    // Outside 0..1 reads as the nearest end.
                    OddsCase{-0.5, 0, "No line clears this hand any more"},
                    OddsCase{1.5, 100, "100% to clear"},
                    OddsCase{std::numeric_limits<double>::quiet_NaN(), 0,
                             "No line clears this hand any more"}));

TEST(HintOddsTest, NoBestMoveMeansNoLineClears) {
    EXPECT_EQ(app::oddsText(game::FairHint{}).toStdString(), "No line clears this hand any more");
    game::FairHint stuck = answerWith(0.75);
    stuck.best = {};
    EXPECT_EQ(app::oddsText(stuck).toStdString(), "No line clears this hand any more");
}

TEST(HintOddsTest, ABestMoveMissingFromTheListHasNoChance) {
    game::FairHint answer = answerWith(0.75);
    answer.best = game::Move::ofColumn(5);
    EXPECT_EQ(app::oddsText(answer).toStdString(), "No line clears this hand any more");
}

}  // namespace
