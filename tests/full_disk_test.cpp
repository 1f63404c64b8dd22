// Saving the records where the disk is full, a write fails, or the file's
// place is unusable: the save reports the error the player sees, the old
// file stays byte for byte, and once the cause is gone the next save writes
// everything.

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_store.h"
#include "platform/ini_file.h"
#include "platform/write_ops.h"
#include "records/records.h"
#include "tests/support/scripted_records_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_faults.h"

namespace {

using testing_support::entriesOf;

namespace fs = std::filesystem;
using testing_support::readAll;
using testing_support::TempDir;
using testing_support::writeAll;

// Another player's records, a comment and CRLF line ends: all must survive.
const std::string kOld =
    "; kept as it is\r\n[game]\r\nuser=ZED\r\nhigh=50\r\nname=ZED\r\n[ZED]\r\ngames=3\r\n"
    "total=90\r\n";
constexpr std::int32_t kScore = 60;  // beats ZED's high score, so every key changes

// ADA signed in over the file at path, with one game of kScore recorded and
// not yet saved; its saves go through ops.
struct Session {
    explicit Session(const std::string& path) : records(host, path, ops) {
        records.FormCreate();
        records.SignIn("ada");
        records.RecordGame(kScore);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The save's error text, or "" when it saved.
    std::string saveError() {
        try {
            records.saveRecords();
            return {};
        } catch (const platform::IniWriteError& e) {
            return e.what();
        }
    }

    testing_support::SwitchableWriteOps ops;
    testing_support::ScriptedRecordsHost host;
    records::Records records;
};

std::string stored(const std::string& path, const std::string& section, const std::string& key) {
    return platform::IniFile(path).ReadString(section, key, "<missing>");
}

// What a successful save leaves, with ZED's records and the comment kept.
void expectEverythingSaved(const std::string& path) {
    EXPECT_EQ(stored(path, "game", "high"), "60");
    EXPECT_EQ(stored(path, "game", "name"), "ADA");
    EXPECT_EQ(stored(path, "game", "user"), "ADA");
    EXPECT_EQ(stored(path, "ADA", "games"), "1");
    EXPECT_EQ(stored(path, "ADA", "total"), "60");
    EXPECT_EQ(stored(path, "ZED", "games"), "3");
    EXPECT_EQ(stored(path, "ZED", "total"), "90");
    EXPECT_TRUE(readAll(path).starts_with("; kept as it is\r\n[game]\r\n")) << readAll(path);
}

const std::string kSaveError = "Unable to write to brindlow.ini";

// Fails one step of the file replacement with an errno, from its nth call on;
// a write may first get part of its bytes through, as a filling disk does.
class FailingOps : public platform::WriteOps {
  public:
    enum class Step { Create, Write, ShortWrite, Fsync, Rename };
    FailingOps(Step step, int error) : step_(step), error_(error) {}

    int create(int dir, const std::string& name, mode_t mode) override {
        return fails(Step::Create) ? -1 : WriteOps::create(dir, name, mode);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (step_ == Step::ShortWrite && !shortDone_ && size > 1) {
            shortDone_ = true;
            return WriteOps::write(fd, data, size / 2);
        }
        return fails(Step::Write) || fails(Step::ShortWrite) ? -1 : WriteOps::write(fd, data, size);
    }
    int fsync(int fd) override { return fails(Step::Fsync) ? -1 : WriteOps::fsync(fd); }
    int rename(int dir, const std::string& from, const std::string& to) override {
        return fails(Step::Rename) ? -1 : WriteOps::rename(dir, from, to);
    }

  private:
    bool fails(Step step) {
        if (step != step_) {
            return false;
        }
        errno = error_;
        return true;
    }

    Step step_;
    int error_;
    bool shortDone_ = false;
};

TEST(FullDiskTest, AFailedStepOfTheReplacementKeepsTheOldFile) {
    using Step = FailingOps::Step;
    struct Case {
        const char* what;
        Step step;
        int error;
    };
    const Case cases[] = {
        {"no room for a new file", Step::Create, ENOSPC},
        {"read-only file system", Step::Create, EROFS},
        {"disk full on the first write", Step::Write, ENOSPC},
        {"disk full half-way", Step::ShortWrite, ENOSPC},
        {"quota exceeded half-way", Step::ShortWrite, EDQUOT},
        {"flush fails", Step::Fsync, EIO},
        {"rename fails", Step::Rename, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("brindlow.ini");
        writeAll(path, kOld);
        Session s(path);
        {
            FailingOps failing(c.step, c.error);
            const testing_support::SwitchableWriteOps::Fault installed(s.ops, failing);
            EXPECT_EQ(s.saveError(), kSaveError);
            EXPECT_EQ(s.saveError(), kSaveError) << "a second try fails the same way";
        }
        EXPECT_EQ(readAll(path), kOld);
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"})
            << "no temporary file is left behind";

        EXPECT_EQ(s.saveError(), "");
        expectEverythingSaved(path);
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});
    }
}

// A file that cannot be renamed over (mounted on its own, or across a mount
// boundary) is written where it is, with nothing left beside it.
TEST(FullDiskTest, ARenameRefusedForAMountPointWritesTheFileInPlace) {
    for (const int error : {EBUSY, EXDEV}) {
        SCOPED_TRACE(std::strerror(error));
        TempDir dir;
        const std::string path = dir.file("brindlow.ini");
        writeAll(path, kOld);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        Session s(path);
        {
            FailingOps failing(FailingOps::Step::Rename, error);
            const testing_support::SwitchableWriteOps::Fault installed(s.ops, failing);
            EXPECT_EQ(s.saveError(), "");
            expectEverythingSaved(path);
            // A second save merges into what the first wrote.
            s.records.RecordGame(1);
            EXPECT_EQ(s.saveError(), "");
        }
        EXPECT_EQ(stored(path, "ADA", "games"), "2");
        EXPECT_EQ(stored(path, "ADA", "total"), "61");
        EXPECT_EQ(stored(path, "ZED", "total"), "90");
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written where it is";
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});
    }
}

// Counts the replacements, and lets them all through.
class CountingOps : public platform::WriteOps {
  public:
    int renames = 0;
    int rename(int dir, const std::string& from, const std::string& to) override {
        ++renames;
        return WriteOps::rename(dir, from, to);
    }
};

TEST(FullDiskTest, KeysWrittenTogetherAreStoredTogetherOrNotAtAll) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    writeAll(path, kOld);
    const std::vector<platform::ProfileEntry> entries = {
        {"game", "user", "ADA"}, {"ADA", "games", "1"}, {"ADA", "total", "60"}};
    testing_support::SwitchableWriteOps ops;
    platform::IniFile ini(path, "brindlow.ini", ops);
    {
        FailingOps failing(FailingOps::Step::Rename, EIO);
        const testing_support::SwitchableWriteOps::Fault installed(ops, failing);
        EXPECT_THROW(ini.WriteStrings(entries), platform::IniWriteError);
    }
    EXPECT_EQ(readAll(path), kOld);

    CountingOps counting;
    const testing_support::SwitchableWriteOps::Fault installed(ops, counting);
    ini.WriteStrings(entries);
    EXPECT_EQ(counting.renames, 1);
    EXPECT_EQ(stored(path, "game", "user"), "ADA");
    EXPECT_EQ(stored(path, "ADA", "games"), "1");
    EXPECT_EQ(stored(path, "ADA", "total"), "60");
    EXPECT_EQ(stored(path, "ZED", "total"), "90");
}

// A file the size limit lets in must stay readable after any save: a save
// that would make it larger is refused, names the file, and keeps it.
TEST(FullDiskTest, ASaveThatWouldPassTheReadLimitIsRefusedAndTheFileKept) {
    const std::size_t limit = static_cast<std::size_t>(platform::kMaxProfileFileSize);
    // How many bytes one game's save adds to kOld.
    std::size_t growth = 0;
    {
        TempDir dir;
        const std::string path = dir.file("brindlow.ini");
        writeAll(path, kOld);
        Session s(path);
        ASSERT_EQ(s.saveError(), "");
        growth = static_cast<std::size_t>(fs::file_size(path)) - kOld.size();
    }
    for (const std::size_t over : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(over == 0 ? "saved file exactly at the limit" : "one byte past it");
        TempDir dir;
        const std::string path = dir.file("brindlow.ini");
        // A comment line fills the file up to just under the limit.
        const std::string before =
            kOld + "; " + std::string(limit - growth + over - kOld.size() - 4, 'z') + "\r\n";
        writeAll(path, before);
        Session s(path);
        if (over == 0) {
            EXPECT_EQ(s.saveError(), "");
            EXPECT_EQ(fs::file_size(path), limit);
            expectEverythingSaved(path);
            continue;
        }
        try {
            s.records.saveRecords();
            ADD_FAILURE() << "the save went through";
        } catch (const platform::IniWriteError& e) {
            EXPECT_EQ(e.what(), kSaveError);
            EXPECT_EQ(e.detail(), path + ": " + std::string(platform::kTooLargeToSave));
        }
        EXPECT_EQ(readAll(path), before);
        EXPECT_EQ(stored(path, "ZED", "games"), "3") << "every player still reads";
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});

        // Once the player makes room, the held game is saved.
        writeAll(path, kOld);
        EXPECT_EQ(s.saveError(), "");
        expectEverythingSaved(path);
    }
}

// A mount in a mount namespace of this process only, so nothing outlives the
// test even if it dies: a small file system of its own (source "tmpfs"), or
// a file or folder bound onto another.
class PrivateMount {
  public:
    PrivateMount(const std::string& source, const std::string& where) : where_(where) {
        if (::geteuid() != 0) {
            why_ = "needs root to mount";
            return;
        }
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            why_ = std::string("no private mount namespace: ") + std::strerror(errno);
            return;
        }
        const bool made =
            source == "tmpfs"
                ? ::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0
                : ::mount(source.c_str(), where.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (!made) {
            why_ = "cannot mount " + source + ": " + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~PrivateMount() {
        if (mounted_) {
            ::umount2(where_.c_str(), MNT_DETACH);
        }
    }
    PrivateMount(const PrivateMount&) = delete;
    PrivateMount& operator=(const PrivateMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

  private:
    std::string where_;
    std::string why_;
    bool mounted_ = false;
};

// Writes filler until the file system has no byte left.
void fill(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string chunk(4096, 'x');
    std::size_t chunkSize = chunk.size();
    for (;;) {
        const ssize_t n = ::write(fd, chunk.data(), chunkSize);
        if (n < 0) {
            ASSERT_EQ(errno, ENOSPC);
            if (chunkSize == 1) {
                break;
            }
            chunkSize = 1;  // top up the last partly used page too
        }
    }
    ::close(fd);
}

TEST(FullDiskTest, AFullFileSystemKeepsTheOldFileUntilThereIsRoom) {
    TempDir dir;
    PrivateMount tiny("tmpfs", dir.path());
    if (!tiny.mounted()) {
        GTEST_SKIP() << "a full disk needs a tiny file system here: " << tiny.why()
                     << "; the injected failures above cover the same paths";
    }
    const std::string path = dir.file("brindlow.ini");
    writeAll(path, kOld);
    Session s(path);
    fill(dir.file("filler"));

    EXPECT_EQ(s.saveError(), kSaveError);
    EXPECT_EQ(readAll(path), kOld);
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"brindlow.ini", "filler"}));

    fs::remove(dir.file("filler"));
    EXPECT_EQ(s.saveError(), "");
    expectEverythingSaved(path);
}

// A statistics file bound in on its own, as a container mounts one: the
// save writes through the mount into the file outside.
TEST(FullDiskTest, ABindMountedFileIsSaved) {
    TempDir outside;
    writeAll(outside.file("stats.ini"), kOld);
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    writeAll(path, "");
    PrivateMount bound(outside.file("stats.ini"), path);
    if (!bound.mounted()) {
        GTEST_SKIP() << "a single-file mount needs a private mount here: " << bound.why()
                     << "; the injected EBUSY above covers the same path";
    }
    Session s(path);
    EXPECT_EQ(s.saveError(), "");
    expectEverythingSaved(path);
    expectEverythingSaved(outside.file("stats.ini"));
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});
}

// Runs body where permission bits count: as is for an ordinary user; as
// root, in a child that has become "nobody", whose gtest failures print
// there and fail the parent through its exit status.
void withoutPrivileges(const std::string& folder, const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    constexpr uid_t kNobody = 65534;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    }
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            std::fprintf(stderr, "cannot become nobody: %s\n", std::strerror(errno));
            ::_exit(2);
        }
        body();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the unprivileged check failed (its messages are above), status " << status;
}

// A file without write permission stays as it is, whoever saves.
TEST(FullDiskTest, ReadOnlyFileRefusesTheSave) {
    struct Case {
        const char* what;
        std::string chmodPath;  // relative to the folder; "" for the folder itself
        mode_t lockedMode;
        mode_t openMode;
    };
    const Case cases[] = {
        {"read-only file", "brindlow.ini", 0444, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("brindlow.ini");
        writeAll(path, kOld);
        const std::string locked = c.chmodPath.empty() ? dir.path() : dir.file(c.chmodPath);
        ASSERT_EQ(::chmod(locked.c_str(), c.lockedMode), 0);
        withoutPrivileges(dir.path(), [&] {
            Session s(path);
            EXPECT_EQ(s.saveError(), kSaveError);
            EXPECT_EQ(readAll(path), kOld);
            EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});

            ASSERT_EQ(::chmod(locked.c_str(), c.openMode), 0);
            EXPECT_EQ(s.saveError(), "");
            expectEverythingSaved(path);
        });
    }
}

// A writable file in a read-only folder (a shared file in a system folder)
// is written where it is.
TEST(FullDiskTest, AReadOnlyFolderKeepsItsFileWrittenInPlace) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    writeAll(path, kOld);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    withoutPrivileges(dir.path(), [&] {
        Session s(path);
        EXPECT_EQ(s.saveError(), "");
        expectEverythingSaved(path);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written where it is";
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});
    });
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
}

TEST(FullDiskTest, MissingFolderIsCreated) {
    TempDir dir;
    const std::string path = dir.file("config/brindlow/brindlow.ini");
    Session s(path);
    EXPECT_EQ(s.saveError(), "");
    EXPECT_EQ(stored(path, "ADA", "total"), "60");
    EXPECT_EQ(stored(path, "game", "high"), "60");
}

TEST(FullDiskTest, AFolderInTheFilesPlaceStaysAndTheSaveFails) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    fs::create_directory(path);
    writeAll(path + "/inside", "x");
    Session s(path);
    EXPECT_EQ(s.saveError(), kSaveError);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(entriesOf(path), std::vector<std::string>{"inside"});

    fs::remove_all(path);
    writeAll(path, kOld);
    EXPECT_EQ(s.saveError(), "");
    expectEverythingSaved(path);
}

TEST(FullDiskTest, ASymbolicLinkStaysALinkAndItsTargetIsSaved) {
    TempDir dir;
    fs::create_directory(dir.file("real"));
    writeAll(dir.file("real/stats.ini"), kOld);
    const std::string path = dir.file("brindlow.ini");
    fs::create_symlink("real/stats.ini", path);
    Session s(path);
    EXPECT_EQ(s.saveError(), "");
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(fs::read_symlink(path), "real/stats.ini");
    expectEverythingSaved(dir.file("real/stats.ini"));
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"brindlow.ini", "real"}));
    EXPECT_EQ(entriesOf(dir.file("real")), std::vector<std::string>{"stats.ini"});
}

// A file system mounted read-only: the save says so, not that permission
// was denied, whoever saves and whatever it would have made; nothing changes.
TEST(FullDiskTest, AReadOnlyFileSystemIsNamedInTheMessage) {
    struct Case {
        const char* what;
        std::string name;  // below the mounted folder
        bool asPlayer;     // saved by an ordinary user rather than root
    };
    const Case cases[] = {
        {"an existing file", "brindlow.ini", false},
        {"an existing file, saved by a player", "brindlow.ini", true},
        {"a new file", "new.ini", false},
        {"a new file, saved by a player", "new.ini", true},
        {"a new folder", "brindlow/brindlow.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        const std::string mounted = dir.file("mounted");
        fs::create_directory(mounted);
        writeAll(mounted + "/brindlow.ini", kOld);
        constexpr uid_t kNobody = 65534;
        for (const std::string& p : {mounted, mounted + "/brindlow.ini"}) {
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
            }
        }
        PrivateMount bound(mounted, mounted);
        if (!bound.mounted()) {
            GTEST_SKIP() << "a read-only mount needs a private mount here: " << bound.why();
        }
        ASSERT_EQ(
            ::mount(nullptr, mounted.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
            0)
            << std::strerror(errno);
        const auto save = [&] {
            const std::string path = mounted + "/" + c.name;
            testing_support::ScriptedRecordsHost host;
            records::Records records(host, path);
            records.SignIn("ada");
            records.RecordGame(kScore);
            try {
                records.saveRecords();
                ADD_FAILURE() << "saved on a read-only file system";
            } catch (const platform::IniWriteError& e) {
                EXPECT_EQ(e.detail(), path + ": Read-only file system");
            }
        };
        if (c.asPlayer) {
            std::fflush(nullptr);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                    ::setuid(kNobody) != 0) {
                    ::_exit(2);
                }
                save();
                std::fflush(nullptr);
                ::_exit(::testing::Test::HasFailure() ? 1 : 0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        } else {
            save();
        }
        EXPECT_EQ(readAll(mounted + "/brindlow.ini"), kOld);
        EXPECT_EQ(entriesOf(mounted), std::vector<std::string>{"brindlow.ini"});
    }
}

}  // namespace
