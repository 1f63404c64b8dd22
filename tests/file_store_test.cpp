// The file store's reads stop at their limit, however large the file turns
// out to be, and whatever its size said.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "app/window/window_settings.h"
#include "platform/file_store.h"
#include "platform/write_ops.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

// The real calls, keeping a second descriptor of the file each read opens:
// it shares the open file's position, which tells how far the read went.
class KeepsTheFile : public platform::WriteOps {
  public:
    ~KeepsTheFile() override {
        if (kept >= 0) {
            ::close(kept);
        }
    }
    int openToRead(int dir, const std::string& name) override {
        const int fd = WriteOps::openToRead(dir, name);
        if (fd >= 0) {
            kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        }
        return fd;
    }
    off_t readSoFar() const { return ::lseek(kept, 0, SEEK_CUR); }
    int kept = -1;
};

// A file the system reports as empty but that goes on and on (most of
// /proc): the read stops one byte past the limit and refuses it.
constexpr const char* kEndless = "/proc/self/smaps";

TEST(FileStoreTest, AReadStopsOneBytePastItsLimit) {
    TempDir dir;
    testing_support::writeAll(dir / "fits", std::string(4096, 'x'));
    testing_support::writeAll(dir / "over", std::string(4097, 'x'));
    struct Case {
        std::string path;
        bool loaded;
        off_t read;  // how far the read went
    };
    const Case cases[] = {
        {dir / "fits", true, 4096},
        {dir / "over", false, 0},  // its size gives it away: nothing is read
        {kEndless, false, 4097},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        KeepsTheFile ops;
        const platform::LoadedFile file = platform::loadFile(c.path, ops, 4096);
        EXPECT_EQ(file.result == platform::LoadResult::Loaded, c.loaded) << file.reason;
        EXPECT_EQ(file.reason, c.loaded ? "" : "File too large");
        EXPECT_EQ(file.bytes.size(), c.loaded ? 4096u : 0u);
        ASSERT_GE(ops.kept, 0);
        EXPECT_EQ(ops.readSoFar(), c.read);
    }
}

TEST(FileStoreTest, WindowIniIsReadNoFurtherThanItsLimit) {
    TempDir dir;
    const std::string path = dir / "window.ini";
    ASSERT_EQ(::symlink(kEndless, path.c_str()), 0);
    KeepsTheFile ops;
    EXPECT_EQ(app::readWindowSettings(path, ops), app::WindowSettings{});
    ASSERT_GE(ops.kept, 0);
    EXPECT_EQ(ops.readSoFar(), app::kMaxWindowSettingsBytes + 1);
}

}  // namespace
