// Something other than a statistics file in its place: a FIFO, a device, a
// folder, a huge or sparse file. The game must start, play and fail its saves
// with the error box, never hang, run out of memory or write gigabytes.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ini_file.h"
#include "records/records.h"
#include "tests/support/scripted_records_host.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Runs body in a child process, which fails the test when it has not ended
// within the deadline (it is killed then) or when its checks failed.
void withinDeadline(const std::function<void()>& body, std::chrono::seconds deadline) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        body();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    const auto until = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "still running after " << deadline.count() << " s: it hangs";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the checks failed (their messages are above), status " << status;
}

// A whole session over path: sign in, one game, its save, the close.
void playOneGame(const std::string& path, const std::string& expectedReason) {
    testing_support::ScriptedRecordsHost host;
    records::Records records(host, path);
    records.FormCreate();
    records.SignIn("ada");
    EXPECT_EQ(records.HighScore(), 0) << "an odd file reads as empty";
    EXPECT_EQ(records.GamesPlayed(), 0);
    records.RecordGame(30);
    for (int save = 0; save < 2; ++save) {  // after the game, then at the close
        try {
            save == 0 ? records.saveRecords() : records.FormClose();
            ADD_FAILURE() << "the save went through";
        } catch (const platform::IniWriteError& error) {
            EXPECT_STREQ(error.what(), "Unable to write to brindlow.ini");
            EXPECT_EQ(error.reason(), expectedReason);
        }
    }
}

struct OddFile {
    const char* what;
    // Puts the odd thing at path; false when this machine cannot make it.
    std::function<bool(const std::string& path)> make;
    const char* reason;
};

bool sparseFile(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool ok = fd >= 0 && ::ftruncate(fd, size) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return ok;
}

TEST(OddFileTest, EveryKindFailsItsSavesWithoutHangingOrWriting) {
    const std::vector<OddFile> kinds = {
        {"FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
         "Not a regular file"},
        {"device", [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; },
         "Not a regular file"},
        {"folder", [](const std::string& p) { return fs::create_directory(p); }, "Is a directory"},
        {"2 GB file", [](const std::string& p) { return sparseFile(p, off_t{2} << 30); },
         "File too large"},
        {"1 TB sparse file", [](const std::string& p) { return sparseFile(p, off_t{1} << 40); },
         "File too large"},
    };
    for (const OddFile& kind : kinds) {
        SCOPED_TRACE(kind.what);
        TempDir dir;
        const std::string path = dir.file("brindlow.ini");
        if (!kind.make(path)) {
            std::printf("skipped %s: the file system here cannot hold one\n", kind.what);
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        withinDeadline([&] { playOneGame(path, kind.reason); }, std::chrono::seconds(20));
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtime, before.st_mtime);
        EXPECT_EQ(testing_support::entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});
    }
}

}  // namespace
