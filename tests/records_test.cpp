/*
 * Checks how player records are kept between runs: sign-in, counting games, the high score,
 * changing players, and what reaches the ini file at close. Tests of the records class write a
 * starting file or none, sign in through a small session helper with answers queued beforehand,
 * and record games. They then look in three places: the object's getters, the scripted host's
 * lists of shown texts, and the file. Calling FormCreate first matters only where a test needs the
 * stored user as the prompt's offer; sign-in alone is enough to have the high score and counts.
 * Two pure text helpers are tested directly, without a file.
 */
#include "records/records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "tests/support/scripted_records_host.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using records::averageText;
using records::upperAscii;
using Texts = std::vector<std::string>;

// Cancelled also tells that the session is over: it is returned only through closed(), after
// FormClose has run.
enum class SignInOutcome { SignedIn, Cancelled };
constexpr auto kSignedIn = SignInOutcome::SignedIn;
constexpr auto kCancelled = SignInOutcome::Cancelled;

// One run of the program, as the window runs the records: the names the
// player types are queued beforehand, a cancelled prompt closes the program,
// and its close writes the records.
struct Session {
    explicit Session(const std::string& path) : records(host, path) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // An empty text is still an answer and signs in a player with an empty name; only cancel(),
    // which queues nullopt, counts as a refused prompt.
    void answer(std::string text) { typed.emplace_back(std::move(text)); }
    void cancel() { typed.emplace_back(std::nullopt); }

    // Queue an answer or a cancel before calling this. It does not call FormCreate, so a test that
    // checks the offered name must do that itself.
    SignInOutcome signIn() {
        const std::optional<std::string> name = prompt();
        if (!name) {
            records.SignInCancelled();
            return closed();
        }
        records.SignIn(*name);
        return SignInOutcome::SignedIn;
    }
    // Works like signIn() for a player already signed in. When the save of the outgoing player
    // fails, IniWriteError passes through to the test, with the queued name already used up.
    SignInOutcome changeUser() {
        const std::optional<std::string> name = prompt();
        if (!name) {
            // This must come before closed(), because the close then stores the user name that
            // this call leaves behind.
            records.ChangeUserCancelled();
            return closed();
        }
        records.HighScores1Click(*name);
        return SignInOutcome::SignedIn;
    }

    // Counts only closes caused by a cancelled prompt; a test that calls records.FormClose()
    // itself does not change it.
    int closes = 0;
    std::vector<std::string> prompts;  // the name each prompt offered
    // Must stay declared before records: members are built in declaration order, and records is
    // constructed from host. The tests read the shown texts from this same object.
    testing_support::ScriptedRecordsHost host;
    records::Records records;

  private:
    // Logs the offered name before taking the answer, so prompts holds what the player would have
    // seen. With nothing queued the test is marked failed and the prompt acts as cancelled, which
    // avoids reading the front of an empty deque.
    std::optional<std::string> prompt() {
        prompts.push_back(records.UserName());
        if (typed.empty()) {
            ADD_FAILURE() << "unexpected name prompt";
            return std::nullopt;
        }
        std::optional<std::string> name = typed.front();
        typed.pop_front();
        return name;
    }
    // The count goes up before FormClose, so a close that throws is counted too.
    SignInOutcome closed() {
        ++closes;
        records.FormClose();
        return SignInOutcome::Cancelled;
    }
    std::deque<std::optional<std::string>> typed;
};

using testing_support::readAll;
using testing_support::writeAll;

// Any line-end style counts as one line break.
int lineBreaks(const std::string& text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A carriage return counts only when no line feed follows, so a CR LF pair is counted
        // once, at its line feed. "a\r\nb" gives 1 and "a\rb\n" gives 2.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++count;
        }
    }
    return count;
}

// Records of somebody else that a test player must leave alone. Tests using it score 3, far below
// 900, so high and name must keep their values too; only user is expected to change.
const std::string kOthers = "[game]\nuser=OTHER\nhigh=900\nname=ZED\n[ZED]\ngames=7\ntotal=70\n";

// GoogleTest builds a new fixture object for each test, so each gets its own temporary folder and
// no records carry over.
class RecordsTest : public ::testing::Test {
  protected:
    // Only the path is set here. The file does not exist until a test writes it or a session
    // saves.
    void SetUp() override {
        dir_ = tempDir_.path();
        path_ = tempDir_.file("brindlow.ini");
    }

    // A path whose folder cannot be made: "afile" is a regular file.
    std::string unusablePath() {
        writeAll(dir_ + "/afile", "not a folder");
        return dir_ + "/afile/brindlow.ini";
    }
    // Call after unusablePath(). The regular file has to go first, since create_directory cannot
    // replace it; afterwards the very path a session already holds can be written.
    void makeUsable() {
        fs::remove(dir_ + "/afile");
        fs::create_directory(dir_ + "/afile");
    }

    // Reads through a newly built IniFile instead of the session's getters. The default
    // "<missing>" tells an absent key from one stored with an empty value.
    static std::string stored(const std::string& path, const std::string& section,
                              const std::string& key) {
        return platform::IniFile(path).ReadString(section, key, "<missing>");
    }
    std::string stored(const std::string& section, const std::string& key) const {
        return stored(path_, section, key);
    }

    testing_support::TempDir tempDir_;
    std::string dir_;
    std::string path_;
};

TEST_F(RecordsTest, FirstStartWithoutFileSignsInAndCloseCreatesTheKeys) {
    {
        Session s(path_);
        s.records.FormCreate();
        s.answer("ada");
        ASSERT_EQ(s.signIn(), kSignedIn);

        EXPECT_EQ(s.prompts, Texts{""});
        EXPECT_EQ(s.records.UserName(), "ADA");
        EXPECT_EQ(s.host.captions, Texts{"Brindlow - ADA"});
        // No average is shown at sign-in for a player with zero games, while the high score and
        // its label appear even without a file.
        EXPECT_TRUE(s.host.averages.empty());
        EXPECT_EQ(s.host.highScores, Texts{"0"});
        EXPECT_EQ(s.host.highLabels, Texts{"High Score []"});
        // Signing in writes nothing; the file first appears at the close below.
        EXPECT_FALSE(fs::exists(path_));

        s.records.FormClose();
    }
    EXPECT_EQ(stored("game", "high"), "0");
    EXPECT_EQ(stored("game", "name"), "");
    EXPECT_EQ(stored("game", "user"), "ADA");
    EXPECT_EQ(stored("ADA", "games"), "0");
    EXPECT_EQ(stored("ADA", "total"), "0");

    // A second run on the same path: FormCreate picks up the stored user, so the prompt now offers
    // "ADA" where the first run offered an empty name.
    Session next(path_);
    next.records.FormCreate();
    next.answer("ada");
    ASSERT_EQ(next.signIn(), kSignedIn);
    EXPECT_EQ(next.prompts, Texts{"ADA"});
}

// Without a file the high score to beat is 0, so 0 and -5 both fail. A tie at 100 leaves BOB as
// holder, 101 replaces him, and -3 beats a stored -10, so negative scores are compared like
// others.
TEST_F(RecordsTest, OnlyAStrictlyHigherScoreIsANewHighScore) {
    struct Case {
        const char* file;  // nullptr: no file
        std::int32_t score;
        std::int32_t high;
        const char* holder;
        bool beaten;
    };
    const Case cases[] = {
        {nullptr, 0, 0, "", false},
        {nullptr, -5, 0, "", false},
        {"[game]\nhigh=100\nname=BOB\n", 100, 100, "BOB", false},
        {"[game]\nhigh=100\nname=BOB\n", 101, 101, "ADA", true},
        {"[game]\nhigh=-10\nname=BOB\n", -3, -3, "ADA", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + (c.file ? c.file : " without file"));
        // The cases share one path, so the file of the case before must not be left for a case
        // that needs none.
        fs::remove(path_);
        if (c.file) {
            writeAll(path_, c.file);
        }
        Session s(path_);
        s.answer("ada");
        ASSERT_EQ(s.signIn(), kSignedIn);
        EXPECT_EQ(s.records.RecordGame(c.score), c.beaten);

        EXPECT_EQ(s.records.HighScore(), c.high);
        EXPECT_EQ(s.records.HighScoreName(), c.holder);
        // Sign-in shows the high score once; a second entry appears only when the game beat it.
        EXPECT_EQ(s.host.highScores.size(), c.beaten ? 2u : 1u);
        EXPECT_EQ(s.host.highScores.back(), std::to_string(c.high));
        EXPECT_EQ(s.host.highLabels.back(), std::string("High Score [") + c.holder + "]");
    }
}

TEST(AverageTextTest, RoundsToNearestWithHalvesToEven) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t total;
        std::int32_t games;
        const char* text;
    };
    // Exact halves go to the even neighbour: 5/2 is 2.5 and gives 2, 7/2 is 3.5 and gives 4, and
    // -5/2 gives -2. Zero games gives "0" instead of a division. The lowest total over -1 gives
    // 2147483648, one more than a 32-bit int can hold, so the quotient must not be squeezed back
    // into that type.
    const Case cases[] = {
        {5, 2, "2"},
        {7, 2, "4"},
        {10, 4, "2"},
        {14, 4, "4"},
        {10, 3, "3"},
        {-5, 2, "-2"},
        {-7, 2, "-4"},
        {-10, 3, "-3"},
        {-11, 3, "-4"},
        {1, 3, "0"},
        {2, 3, "1"},
        {5, -2, "-2"},
        {-7, -2, "4"},
        {0, 0, "0"},
        {123, 0, "0"},
        {kMax, 1, "2147483647"},
        {kMin, 1, "-2147483648"},
        {kMin, -1, "2147483648"},
        {kMax, kMax, "1"},
        {kMin, kMax, "-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(averageText(c.total, c.games), c.text) << c.total << " / " << c.games;
    }
}

TEST_F(RecordsTest, SignInShowsTheAverageOnlyWhenThereAreGames) {
    struct Case {
        const char* playerSection;
        Texts atSignIn;
        const char* afterGameOf3;
    };
    // Each case adds one game of 3 points. From 0 games and total 5 the average becomes 8/1, "8";
    // from -1 games the count becomes 0, and the zero rule gives "0". RecordGame shows an average
    // even then, though sign-in showed none for these counts.
    const Case cases[] = {
        {"[ADA]\ngames=2\ntotal=5\n", {"2"}, "3"},  // 8 / 3
        {"[ADA]\ngames=0\ntotal=5\n", {}, "8"},
        {"[ADA]\ngames=-1\ntotal=5\n", {}, "0"},  // the game brings the count to 0
        {"", {}, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerSection);
        writeAll(path_, c.playerSection);
        Session s(path_);
        s.answer("ada");
        ASSERT_EQ(s.signIn(), kSignedIn);
        EXPECT_EQ(s.host.averages, c.atSignIn);

        s.records.RecordGame(3);
        EXPECT_EQ(s.host.averages.back(), c.afterGameOf3);
    }
}

TEST_F(RecordsTest, CountersStopAtTheLimitsAndRecordingWritesNothing) {
    struct Case {
        const char* counts;  // the [ADA] section
        std::int32_t score;
        const char* games;
        const char* total;
    };
    // Each counter stops at its own limit while the other goes on: at the largest game count the
    // total still moves from 5 to 6. In the last case -2147483000 - 1000 would pass the lower
    // limit, so the total stays at -2147483648.
    const Case cases[] = {
        {"games=1\ntotal=2147483647\n", 10, "2", "2147483647"},
        {"games=2147483647\ntotal=5\n", 1, "2147483647", "6"},
        {"games=3\ntotal=-2147483648\n", -7, "4", "-2147483648"},
        {"games=-1\ntotal=-2147483000\n", -1000, "0", "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counts);
        // The high score of 50 is above each score played here, so these games change only the
        // player's counts.
        writeAll(path_, std::string("[game]\nhigh=50\nname=BOB\n[ADA]\n") + c.counts);
        const std::string before = readAll(path_);
        Session s(path_);
        s.answer("ada");
        ASSERT_EQ(s.signIn(), kSignedIn);

        s.records.RecordGame(c.score);
        EXPECT_EQ(std::to_string(s.records.GamesPlayed()), c.games);
        EXPECT_EQ(std::to_string(s.records.TotalScore()), c.total);
        EXPECT_EQ(s.host.averages.back(),
                  averageText(s.records.TotalScore(), s.records.GamesPlayed()));
        // RecordGame changes memory only; the file stays byte for byte the same until
        // saveRecords() below.
        EXPECT_EQ(readAll(path_), before);

        s.records.saveRecords();
        EXPECT_EQ(stored("ADA", "games"), c.games);
        EXPECT_EQ(stored("ADA", "total"), c.total);
    }
}

TEST(UpperAsciiTest, ChangesOnlyAsciiLowerCaseLetters) {
    // The characters just outside the two letter ranges (` and {, @ and [) are included to catch a
    // range that is one too wide. The bytes of é and ß must pass through untouched.
    EXPECT_EQ(upperAscii("az AZ 09 `{@[ émile ß"), "AZ AZ 09 `{@[ éMILE ß");
    // The explicit length keeps the embedded NUL, where a plain literal would end, and shows that
    // conversion goes on past it.
    EXPECT_EQ(upperAscii(std::string("a\0b", 3)), std::string("A\0B", 3));
}

// "aDa" becomes ADA and finds that section. "émile" becomes éMILE, which is a different player
// from ÉMILE: it starts from 0 games, and its close adds a separate section while the 5 games and
// 50 points of ÉMILE stay as they were.
TEST_F(RecordsTest, NamesDifferingInAsciiCaseAreOnePlayerButAccentsAreNotFolded) {
    writeAll(path_, "[ADA]\ngames=3\ntotal=30\n[ÉMILE]\ngames=5\ntotal=50\n");
    {
        Session s(path_);
        s.answer("aDa");
        ASSERT_EQ(s.signIn(), kSignedIn);
        EXPECT_EQ(s.records.UserName(), "ADA");
        EXPECT_EQ(s.records.GamesPlayed(), 3);
        EXPECT_EQ(s.records.TotalScore(), 30);
    }
    {
        Session s(path_);
        s.answer("émile");
        ASSERT_EQ(s.signIn(), kSignedIn);
        EXPECT_EQ(s.records.UserName(), "éMILE");
        EXPECT_EQ(s.host.captions, Texts{"Brindlow - éMILE"});
        EXPECT_EQ(s.records.GamesPlayed(), 0);
        s.records.RecordGame(4);
        s.records.FormClose();
    }
    EXPECT_EQ(stored("éMILE", "games"), "1");
    EXPECT_EQ(stored("ÉMILE", "games"), "5");
    EXPECT_EQ(stored("ÉMILE", "total"), "50");
}

// Nobody signed in, so the close has no counts or high score to store. The whole file is compared,
// so the comment line, the blank line and the other sections must survive unchanged.
TEST_F(RecordsTest, CancelledStartUpWritesOnlyAnEmptyUser) {
    const std::string original =
        "[game]\nuser=ADA\nhigh=50\nname=CAROL\n[ADA]\ngames=2\ntotal=10\n\n; kept\n"
        "[BOB]\ngames=4\ntotal=40\n";
    writeAll(path_, original);
    Session s(path_);
    s.records.FormCreate();
    s.cancel();

    EXPECT_EQ(s.signIn(), kCancelled);

    EXPECT_EQ(s.prompts, Texts{"ADA"});
    EXPECT_EQ(s.records.UserName(), "");
    EXPECT_EQ(s.closes, 1);
    EXPECT_TRUE(s.host.captions.empty());
    EXPECT_TRUE(s.host.highScores.empty());
    std::string expected = original;
    // Replaces the 8 characters of "user=ADA", leaving the key with an empty value as the only
    // expected difference.
    expected.replace(expected.find("user=ADA"), 8, "user=");
    EXPECT_EQ(readAll(path_), expected);
}

// After the cancel the user name is "Nameless", yet the counts still belong to ADA: 2 + 1 games
// and 10 + 60 points are filed in her section, and none is made for Nameless. The score of 60
// beats 50, so she is also stored as holder.
TEST_F(RecordsTest, CancelledChangeUserFilesCountsUnderTheSignedInPlayer) {
    writeAll(path_, "[game]\nuser=ADA\nhigh=50\nname=CAROL\n[ADA]\ngames=2\ntotal=10\n");
    {
        Session s(path_);
        s.records.FormCreate();
        s.answer("ada");
        ASSERT_EQ(s.signIn(), kSignedIn);
        s.records.RecordGame(60);
        s.cancel();

        s.changeUser();

        EXPECT_EQ(s.prompts.back(), "ADA");
        EXPECT_EQ(s.records.UserName(), "Nameless");
        EXPECT_EQ(s.closes, 1);
        // Still only the sign-in caption: the change to "Nameless" is not shown.
        EXPECT_EQ(s.host.captions.size(), 1u);
    }
    EXPECT_EQ(stored("game", "user"), "Nameless");
    EXPECT_EQ(stored("game", "high"), "60");
    EXPECT_EQ(stored("game", "name"), "ADA");
    EXPECT_EQ(stored("ADA", "games"), "3");
    EXPECT_EQ(stored("ADA", "total"), "70");
    EXPECT_EQ(stored("Nameless", "games"), "<missing>");
    EXPECT_EQ(stored("Nameless", "total"), "<missing>");

    Session next(path_);
    next.records.FormCreate();
    next.answer("Nameless");
    ASSERT_EQ(next.signIn(), kSignedIn);
    EXPECT_EQ(next.prompts, Texts{"Nameless"});
    // The stored "Nameless" is offered as written, but a typed name goes through the usual
    // upper-casing, so this player is NAMELESS with no games.
    EXPECT_EQ(next.host.captions, Texts{"Brindlow - NAMELESS"});
    EXPECT_EQ(next.records.GamesPlayed(), 0);
}

TEST_F(RecordsTest, ChangeUserSavesTheOutgoingPlayerAndReadsTheNewOne) {
    writeAll(path_,
             "[game]\nuser=ADA\nhigh=50\nname=CAROL\n[ADA]\ngames=2\ntotal=10\n"
             "[BOB]\ngames=4\ntotal=40\n");
    Session s(path_);
    s.records.FormCreate();
    s.answer("ada");
    ASSERT_EQ(s.signIn(), kSignedIn);
    s.records.RecordGame(60);
    // Copies taken before the change, to show below that switching players does not show the high
    // score again: it belongs to the game, not to a player.
    const Texts panel5 = s.host.highScores;
    const Texts label4 = s.host.highLabels;
    s.answer("Bob");

    s.changeUser();

    EXPECT_EQ(s.prompts.back(), "ADA");
    // Already in the file although no close has happened, since the change itself saves the
    // outgoing player.
    EXPECT_EQ(stored("ADA", "games"), "3");
    EXPECT_EQ(stored("ADA", "total"), "70");
    EXPECT_EQ(stored("game", "high"), "60");
    EXPECT_EQ(stored("game", "name"), "ADA");
    EXPECT_EQ(s.records.UserName(), "BOB");
    EXPECT_EQ(s.host.captions.back(), "Brindlow - BOB");
    EXPECT_EQ(s.records.GamesPlayed(), 4);
    EXPECT_EQ(s.records.TotalScore(), 40);
    EXPECT_EQ(s.records.HighScore(), 60);
    EXPECT_EQ(s.records.HighScoreName(), "ADA");
    EXPECT_EQ(s.host.averages.back(), "10");
    EXPECT_EQ(s.host.highScores, panel5);
    EXPECT_EQ(s.host.highLabels, label4);

    // The game must count for BOB alone: 4 + 1 games and 40 + 5 points, with ADA's section left at
    // 3 and 70.
    s.records.RecordGame(5);
    s.records.FormClose();
    EXPECT_EQ(stored("game", "user"), "BOB");
    EXPECT_EQ(stored("BOB", "games"), "5");
    EXPECT_EQ(stored("BOB", "total"), "45");
    EXPECT_EQ(stored("ADA", "games"), "3");
    EXPECT_EQ(stored("ADA", "total"), "70");
}

// Unlike sign-in, a change of player shows an average even with zero games. The "0" follows ADA's
// 10/2 = "5", so her average does not stay on display for the newcomer.
TEST_F(RecordsTest, ChangeUserToAPlayerWithoutGamesShowsAZeroAverage) {
    writeAll(path_, "[ADA]\ngames=2\ntotal=10\n");
    Session s(path_);
    s.answer("ada");
    ASSERT_EQ(s.signIn(), kSignedIn);
    s.answer("newcomer");

    s.changeUser();

    EXPECT_EQ(s.records.GamesPlayed(), 0);
    EXPECT_EQ(s.host.averages, (Texts{"5", "0"}));
}

TEST_F(RecordsTest, StoredIntegersAreReadByTheProfileRules) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Hexadecimal with 0x is accepted and a minus sign is kept, but digits followed by letters
    // give 0, not the leading 12. The same text is put in high, games and total to show that all
    // three are read alike.
    const Case cases[] = {{"0x1A", 26}, {"12abc", 0}, {"-3", -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string v = c.text;
        writeAll(path_, "[game]\nhigh=" + v + "\n[ADA]\ngames=" + v + "\ntotal=" + v + "\n");
        Session s(path_);
        s.answer("ada");
        ASSERT_EQ(s.signIn(), kSignedIn);
        EXPECT_EQ(s.records.HighScore(), c.value);
        EXPECT_EQ(s.records.GamesPlayed(), c.value);
        EXPECT_EQ(s.records.TotalScore(), c.value);
    }
}

// A failed close must lose nothing in memory: once the folder can be made, the same session's next
// FormClose stores the high score, the user and both counts.
TEST_F(RecordsTest, FailedWriteAtCloseThrowsAndALaterCloseWritesEverything) {
    const std::string path = unusablePath();
    Session s(path);
    s.answer("ada");
    ASSERT_EQ(s.signIn(), kSignedIn);
    s.records.RecordGame(7);

    // A plain try block instead of EXPECT_THROW, because the message is checked as well.
    try {
        s.records.FormClose();
        ADD_FAILURE() << "no IniWriteError";
    } catch (const platform::IniWriteError& e) {
        EXPECT_STREQ(e.what(), "Unable to write to brindlow.ini");
    }

    makeUsable();
    s.records.FormClose();
    EXPECT_EQ(stored(path, "game", "high"), "7");
    EXPECT_EQ(stored(path, "game", "name"), "ADA");
    EXPECT_EQ(stored(path, "game", "user"), "ADA");
    EXPECT_EQ(stored(path, "ADA", "games"), "1");
    EXPECT_EQ(stored(path, "ADA", "total"), "7");
}

// The save comes before the switch, so when it throws, ADA is still the player with her 1 game and
// 7 points, and no caption for BOB appears. The later close then files the counts under ADA and
// creates nothing for BOB.
TEST_F(RecordsTest, FailedSaveAtChangeUserKeepsTheOutgoingPlayerSignedIn) {
    const std::string path = unusablePath();
    Session s(path);
    s.answer("ada");
    ASSERT_EQ(s.signIn(), kSignedIn);
    s.records.RecordGame(7);
    s.answer("bob");

    EXPECT_THROW(s.changeUser(), platform::IniWriteError);

    EXPECT_EQ(s.records.UserName(), "ADA");
    EXPECT_EQ(s.records.GamesPlayed(), 1);
    EXPECT_EQ(s.records.TotalScore(), 7);
    EXPECT_EQ(s.host.captions, Texts{"Brindlow - ADA"});

    makeUsable();
    s.records.FormClose();
    EXPECT_EQ(stored(path, "ADA", "games"), "1");
    EXPECT_EQ(stored(path, "ADA", "total"), "7");
    EXPECT_EQ(stored(path, "BOB", "games"), "<missing>");
}

TEST_F(RecordsTest, OddNamesRoundTripWithoutTouchingOtherRecords) {
    struct Case {
        std::string name;
        // The file keeps no blanks around a value, so such a name comes back
        // trimmed as the next start's offer; its records are found all the same.
        bool offeredAsTyped;
    };
    // Names made of characters that have a meaning in ini syntax, plus "game", which is also the
    // name of the shared section, an empty name, names with blanks, a long one and one beyond
    // ASCII.
    const Case cases[] = {
        {"]", true},
        {"[", true},
        {"=", true},
        {";", true},
        {"#", true},
        {"a]b[c", true},
        {"key=value", true},
        {"game", true},
        {"", true},
        {"two  blanks", true},
        {" ", false},
        {"  outer blanks ", false},
        {std::string(255, 'x'), true},
        {"Zoë 名前", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("name <" + c.name + ">");
        // The file is reset for each name, so the first sign-in must find 0 games and the second
        // exactly the 1 game stored in between.
        writeAll(path_, kOthers);
        const std::string upper = upperAscii(c.name);
        {
            Session s(path_);
            s.answer(c.name);
            ASSERT_EQ(s.signIn(), kSignedIn);
            EXPECT_EQ(s.host.captions, Texts{"Brindlow - " + upper});
            EXPECT_EQ(s.records.GamesPlayed(), 0);
            s.records.RecordGame(3);
            s.records.FormClose();
        }
        {
            Session s(path_);
            s.records.FormCreate();
            if (c.offeredAsTyped) {
                EXPECT_EQ(s.records.UserName(), upper);
            }
            s.answer(c.name);
            ASSERT_EQ(s.signIn(), kSignedIn);
            EXPECT_EQ(s.records.GamesPlayed(), 1);
            EXPECT_EQ(s.records.TotalScore(), 3);
            EXPECT_EQ(s.records.HighScore(), 900);
            EXPECT_EQ(s.records.HighScoreName(), "ZED");
        }
        EXPECT_EQ(stored("ZED", "games"), "7");
        EXPECT_EQ(stored("ZED", "total"), "70");
    }
}

TEST_F(RecordsTest, LineBreaksAndNulInANameNeverAddALine) {
    // Plays one game under the given name on a fresh copy of kOthers and returns the line count of
    // the saved file. It uses EXPECT_EQ because the fatal ASSERT macros need a function that
    // returns void.
    auto playOnce = [this](const std::string& name) {
        writeAll(path_, kOthers);
        Session s(path_);
        s.answer(name);
        EXPECT_EQ(s.signIn(), kSignedIn);
        s.records.RecordGame(3);
        s.records.FormClose();
        return lineBreaks(readAll(path_));
    };
    // The baseline: an ordinary name adds its own section and keys, and a name with line breaks
    // must add exactly as many lines.
    const int expectedLines = playOnce("PLAIN");

    // Written out raw, the longer ones would begin another [game] section with high=1. Names
    // containing a NUL carry an explicit length, since the literal would otherwise be cut at that
    // character.
    const Texts names = {"a\r\nb",
                         "c\rd",
                         "e\nf",
                         std::string("g\0h", 3),
                         "\n",
                         "\r\n[game]\r\nhigh=1\r\n",
                         std::string("\0[game]\nhigh=1", 14)};
    for (const std::string& name : names) {
        SCOPED_TRACE(::testing::PrintToString(name));
        EXPECT_EQ(playOnce(name), expectedLines);
        EXPECT_EQ(stored("game", "high"), "900");
        EXPECT_EQ(stored("ZED", "games"), "7");
        EXPECT_EQ(stored("ZED", "total"), "70");
    }
}

}  // namespace
