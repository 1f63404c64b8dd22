// The real program, sent a real signal while its name prompt (a modal box)
// is open: it must end within a few seconds, after one save, with no box;
// status 0 when the save went through, else 1 and one line on stderr.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/lock_holder.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using testing_support::TempDir;

// True once the process has its handler for signal in place.
bool catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("SigCgt:")) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return ((mask >> (signal - 1)) & 1u) != 0;
        }
    }
    return false;
}

struct Ended {
    bool inTime = false;
    int status = 0;
    std::string stderrText;
    std::chrono::steady_clock::duration took{};  // from the signal to the end
};

// Starts the program with its statistics under configHome, waits for the
// prompt, sends signal and waits for the end.
Ended startThenSignal(const std::string& configHome, int signal, const char* option = nullptr) {
    int errPipe[2];
    if (::pipe(errPipe) != 0) {
        return {};
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(errPipe[0]);
        ::close(errPipe[1]);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        ::setenv("XDG_DATA_HOME", configHome.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", BRINDLOW_RUNTIME_DIR, 0);
        ::execl(BRINDLOW_PROGRAM, BRINDLOW_PROGRAM, option, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(errPipe[1]);
    Ended ended;
    const auto ready = std::chrono::steady_clock::now() + 20s;
    while (!catches(child, signal) && std::chrono::steady_clock::now() < ready) {
        std::this_thread::sleep_for(10ms);
    }
    // The prompt comes from a timer right after the window shows.
    std::this_thread::sleep_for(300ms);
    ::kill(child, signal);
    const auto signalled = std::chrono::steady_clock::now();
    const auto deadline = signalled + 5s;
    while (::waitpid(child, &ended.status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &ended.status, 0);
            ::close(errPipe[0]);
            return ended;
        }
        std::this_thread::sleep_for(10ms);
    }
    ended.inTime = true;
    ended.took = std::chrono::steady_clock::now() - signalled;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(errPipe[0], buffer, sizeof buffer)) > 0) {
        ended.stderrText.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(errPipe[0]);
    return ended;
}

// The lines the program itself wrote (Qt may add warnings of its own).
std::string ownLines(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::string own;
    while (std::getline(in, line)) {
        if (line.starts_with("brindlow:")) {
            own += line + "\n";
        }
    }
    return own;
}

class ProgramSignalTest : public testing::TestWithParam<int> {};

TEST_P(ProgramSignalTest, EndsAtOnceWithOneSaveAndNoBox) {
    TempDir dir;
    const std::string stats = dir.file("brindlow/brindlow.ini");
    const std::string old =
        "[game]\r\nuser=ANN\r\nhigh=36\r\nname=ANN\r\n[ANN]\r\ngames=4\r\ntotal=90\r\n";
    std::filesystem::create_directory(dir.file("brindlow"));
    testing_support::writeAll(stats, old);

    const Ended ended = startThenSignal(dir.path(), GetParam());

    ASSERT_TRUE(ended.inTime) << "still running 5 s after the signal";
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0)
        << "status " << ended.status << "\n"
        << ended.stderrText;
    EXPECT_EQ(ownLines(ended.stderrText), "");
    EXPECT_EQ(testing_support::readAll(stats), old) << "nothing of the file is lost";
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignalTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& p) {
                             return std::string(p.param == SIGTERM  ? "Term"
                                                : p.param == SIGINT ? "Int"
                                                                    : "Hup");
                         });

TEST(ProgramSignalTest, AFailedSaveEndsWithStatusOneAndOneLine) {
    TempDir dir;
    // The configuration folder is a plain file: no save can succeed.
    const std::string blocker = dir.file("config");
    testing_support::writeAll(blocker, "not a folder");

    const Ended ended = startThenSignal(blocker, SIGTERM);

    ASSERT_TRUE(ended.inTime) << "still running 5 s after the signal";
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 1)
        << "status " << ended.status;
    EXPECT_EQ(ownLines(ended.stderrText), "brindlow: Unable to write to brindlow.ini (" + blocker +
                                              "/brindlow/brindlow.ini: Not a directory)\n");
    EXPECT_EQ(testing_support::readAll(blocker), "not a folder");
}

// Another program's save holds the lock and never lets go (it was stopped):
// a signal still ends the program within 2 s, after one brief wait, with
// status 1 and the line that says why nothing was stored.
TEST(ProgramSignalTest, ALockHeldForGoodStillEndsItSoon) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("brindlow"));
    testing_support::LockHolder holder(dir.file("brindlow/brindlow.ini"));

    const Ended ended = startThenSignal(dir.path(), SIGTERM);
    holder.release();

    ASSERT_TRUE(ended.inTime) << "still running 5 s after the signal";
    EXPECT_LT(ended.took, 2s);
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 1)
        << "status " << ended.status;
    EXPECT_EQ(ownLines(ended.stderrText), "brindlow: Unable to write to brindlow.ini (" +
                                              dir.file("brindlow/brindlow.ini") +
                                              ": The file is kept locked by another program)\n");
}

// An option this version does not know is named and passed over: the game
// opens all the same.
TEST(ProgramSignalTest, UnknownOptionsAreNamedAndTheGameOpens) {
    TempDir dir;
    const Ended ended = startThenSignal(dir.path(), SIGTERM, "--fullscreen");

    ASSERT_TRUE(ended.inTime) << "still running 5 s after the signal";
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0)
        << "status " << ended.status << "\n"
        << ended.stderrText;
    EXPECT_EQ(ownLines(ended.stderrText), "brindlow: Unknown option 'fullscreen' (ignored)\n");
    EXPECT_TRUE(std::filesystem::exists(dir.file("brindlow/brindlow.ini")))
        << "the game ran, and its close saved";
}

}  // namespace
