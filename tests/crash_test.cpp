// A player's process killed outright at any moment, again and again, while
// it records games: the statistics file must stay whole, other players'
// records untouched, and the dead process's counts either the old ones or
// the new ones, never a mix.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/ini_file.h"
#include "records/records.h"
#include "tests/support/scripted_records_host.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::readAll;
using testing_support::TempDir;
using testing_support::writeAll;

constexpr std::int32_t kScore = 7;  // every game scores this, so total == games * kScore
const std::string kPlayer = "CRASHER";
// Other players' sections, exactly as they must stay.
const std::string kZed = "[ZED]\r\ngames=3\r\ntotal=90\r\n";
const std::string kBob = "[BOB]\r\n; a note\r\ngames=1\r\ntotal=2\r\n";
const std::string kOld =
    "; statistics\r\n[game]\r\nuser=ZED\r\nhigh=5\r\nname=ZED\r\n\r\n" + kZed + kBob;

// The child: signs in and records games, saving after each, until killed.
[[noreturn]] void recordUntilKilled(const std::string& path) {
    testing_support::ScriptedRecordsHost host;
    records::Records records(host, path);
    records.FormCreate();
    records.SignIn(kPlayer);
    try {
        for (;;) {
            records.RecordGame(kScore);
            records.saveRecords();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the recording child failed: %s\n", e.what());
        ::_exit(4);
    }
}

// How long one save takes here, so the kills can be spread over a few.
Clock::duration timeOfOneSave(const std::string& path) {
    testing_support::ScriptedRecordsHost host;
    records::Records records(host, path);
    records.SignIn("TIMING");
    constexpr int kSaves = 20;
    const auto start = Clock::now();
    for (int i = 0; i < kSaves; ++i) {
        records.RecordGame(1);
        records.saveRecords();
    }
    return (Clock::now() - start) / kSaves;
}

struct Counts {
    std::int32_t games = 0;
    std::int32_t total = 0;
};

// Checks the file after a kill against the counts seen after the last one;
// returns the counts now stored.
Counts checkAfterKill(const std::string& path, const Counts& last, int cycle) {
    SCOPED_TRACE("after kill " + std::to_string(cycle));
    const std::string text = readAll(path);
    const platform::IniFile ini(path);
    const auto read = [&](const std::string& section, const std::string& key) {
        return ini.ReadString(section, key, "<missing>");
    };
    // Whole: every line complete, the untouched parts byte for byte.
    EXPECT_TRUE(text.starts_with("; statistics\r\n[game]\r\n")) << text;
    EXPECT_TRUE(text.ends_with("\r\n")) << text;
    EXPECT_NE(text.find(kZed), std::string::npos) << text;
    EXPECT_NE(text.find(kBob), std::string::npos) << text;

    // The high score and its holder change together.
    const std::string high = read("game", "high");
    const std::string holder = read("game", "name");
    EXPECT_TRUE((high == "5" && holder == "ZED") || (high == "7" && holder == kPlayer))
        << "high " << high << " held by " << holder;
    const std::string user = read("game", "user");
    EXPECT_TRUE(user == "ZED" || user == kPlayer) << user;

    Counts now;
    const std::string games = read(kPlayer, "games");
    const std::string total = read(kPlayer, "total");
    if (games == "<missing>" && total == "<missing>") {
        EXPECT_EQ(last.games, 0) << "counts that were stored went missing";
        return now;
    }
    now.games = ini.ReadInteger(kPlayer, "games", -1);
    now.total = ini.ReadInteger(kPlayer, "total", -1);
    EXPECT_EQ(now.total, now.games * kScore)
        << "torn counts: games " << games << ", total " << total;
    EXPECT_GE(now.games, last.games) << "recorded games were lost";
    return now;
}

TEST(CrashTest, KilledWhileSavingLeavesOldOrNewCountsNeverAMix) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    const Clock::duration perSave = timeOfOneSave(dir.file("timing.ini"));
    writeAll(path, kOld);

    // Kills land from before the sign-in to a few saves in.
    const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(
        std::max<Clock::duration>(4 * perSave, std::chrono::milliseconds(2)));
    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int64_t> delay(0, longest.count());
    SCOPED_TRACE("seed " + std::to_string(seed));

    constexpr int kMaxCycles = 1000;
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    Counts last;
    int cycles = 0;
    int cyclesWithProgress = 0;
    while (cycles < kMaxCycles && Clock::now() < deadline && !HasFailure()) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            recordUntilKilled(path);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself, status " << status;
        ++cycles;
        const Counts now = checkAfterKill(path, last, cycles);
        cyclesWithProgress += now.games > last.games ? 1 : 0;
        last = now;
    }

    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        leftovers += entry.path().filename().string().starts_with(".brindlow.ini.") ? 1 : 0;
    }
    std::cout << cycles << " kills (one save took " << perSave / std::chrono::microseconds(1)
              << " us), " << last.games << " games recorded, " << cyclesWithProgress
              << " kills after progress, " << leftovers << " temporary files left by kills\n";
    if (!HasFailure()) {
        EXPECT_GE(cycles, 100) << "too few kills to mean anything";
        EXPECT_GE(cyclesWithProgress, 10) << "the kills came before any save";
    }
}

// Kills leave temporary files behind; a later save, holding the lock that
// every save takes, clears them all away however fresh, and nothing else:
// the player's own files named like them stay.
TEST(CrashTest, LaterSavesRemoveTheTemporaryFilesOfKilledOnes) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    writeAll(path, kOld);
    const auto make = [&](const std::string& name, bool old) {
        writeAll(dir.file(name), "[game]\r\nhigh=");
        if (old) {
            const utimbuf twoHoursAgo{::time(nullptr) - 7200, ::time(nullptr) - 7200};
            ASSERT_EQ(::utime(dir.file(name).c_str(), &twoHoursAgo), 0);
        }
    };
    make(".brindlow.ini.brindlow-save-Ab3xQ9", true);   // left by a killed save
    make(".brindlow.ini.brindlow-save-Zz0aB1", false);  // killed a moment ago
    make(".brindlow.ini.brindlow-save-toolong", true);  // not a name a save makes
    make(".stats.ini.brindlow-save-Ab3xQ9", true);      // another file's
    make("brindlow.ini.brindlow-save-Ab3xQ9", true);    // no leading dot
    // The player's own copies, named as one might name them.
    const std::vector<std::string> players = {".brindlow.ini.backup", ".brindlow.ini.old123",
                                              ".brindlow.ini.Ab3xQ9",
                                              ".brindlow.ini.brindlow-save-"};
    for (const std::string& name : players) {
        make(name, true);
    }

    testing_support::ScriptedRecordsHost host;
    records::Records records(host, path);
    records.SignIn(kPlayer);
    records.RecordGame(kScore);
    records.saveRecords();

    std::vector<std::string> kept = players;
    kept.insert(kept.end(),
                {".brindlow.ini.brindlow-save-toolong", ".stats.ini.brindlow-save-Ab3xQ9",
                 "brindlow.ini", "brindlow.ini.brindlow-save-Ab3xQ9"});
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(testing_support::entriesOf(dir.path()), kept);
    for (const std::string& name : players) {
        EXPECT_EQ(readAll(dir.file(name)), "[game]\r\nhigh=") << name;
    }
}

}  // namespace
