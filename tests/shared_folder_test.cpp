// Links in a folder others may write: a group's bits and an access list
// count as others, so no one follows a link a group member planted there,
// neither root nor a player, for the statistics file and window.ini alike.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/window/window_settings.h"
#include "platform/file_store.h"
#include "platform/folder_access.h"
#include "platform/profile_file.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::AccessList;
using testing_support::OtherUser;
using testing_support::TempDir;

// Tests three layers in turn: byte strings built by aclBytes are judged alone, a real folder's
// mode bits and access list are judged through a descriptor, and whole trees are saved to and read
// after a link was planted. For the trees, a SharedTree is built as root, a Plant step runs under
// the member's ids, and expectNoLinkFollowed then acts as the owner. Saving works before each
// plant, so a refusal afterwards can be put down to the link. The tree tests switch user ids and
// are skipped without root.
constexpr uid_t kMe = 1000;
// Tags of a POSIX access list entry. The mask limits named users, named groups and the owning
// group, but neither the owner nor others.
constexpr std::uint16_t kUserObj = 0x01;
constexpr std::uint16_t kUser = 0x02;
constexpr std::uint16_t kGroupObj = 0x04;
constexpr std::uint16_t kGroup = 0x08;
constexpr std::uint16_t kMask = 0x10;
constexpr std::uint16_t kOther = 0x20;

// One entry before it is laid out as bytes. In perm, read is 4, write 2 and execute 1, so 7 and 6
// allow writing and 5 does not.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t perm;
    // The undefined id, -1 in 32 bits, for entries that name no user or group.
    std::uint32_t id = 0xFFFFFFFF;
};

// The attribute's bytes, as the kernel keeps them.
std::string aclBytes(const std::vector<AclEntry>& entries, std::uint32_t version = 2) {
    std::string bytes;
    // Writes the low byte first whatever the host's byte order, as the attribute is little-endian:
    // put(2, 4) gives 02 00 00 00.
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    // A header of 4 bytes, then 8 for each entry, so three entries make 28 bytes. Cutting a list
    // to 10 bytes leaves the header and 6 bytes of the first entry.
    put(version, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return bytes;
}

TEST(AccessListTest, AnyoneElseWhoMayWriteMakesTheFolderShared) {
    const std::vector<AclEntry> base = {{kUserObj, 7}, {kGroupObj, 5}, {kOther, 5}};
    // Appends after the base entries, so the mask comes last and a named entry cannot be judged
    // until the whole list has been read.
    const auto with = [&](std::vector<AclEntry> more) {
        std::vector<AclEntry> all = base;
        all.insert(all.end(), more.begin(), more.end());
        return aclBytes(all);
    };
    struct Case {
        const char* what;
        std::string bytes;
        AccessList judged;
    };
    // A named entry counts only for what the mask leaves of it: 7 under a mask of 5 is 5, without
    // the write bit, hence Private. Id 4242 is neither the follower nor root, the two whose
    // writing does not make a folder shared. Bytes that cannot be fully understood must come out
    // as Unknown, not as Private.
    const Case cases[] = {
        {"only the owner writes", aclBytes(base), AccessList::Private},
        {"a named user may write", with({{kUser, 7, 4242}, {kMask, 7}}), AccessList::Shared},
        {"a named group may write", with({{kGroup, 6, 4242}, {kMask, 7}}), AccessList::Shared},
        {"the owning group may write", aclBytes({{kUserObj, 7}, {kGroupObj, 7}, {kOther, 5}}),
         AccessList::Shared},
        {"others may write", aclBytes({{kUserObj, 7}, {kGroupObj, 5}, {kOther, 7}}),
         AccessList::Shared},
        {"the mask takes writing away", with({{kGroup, 7, 4242}, {kMask, 5}}), AccessList::Private},
        {"only the follower is named", with({{kUser, 7, kMe}, {kMask, 7}}), AccessList::Private},
        {"root is named", with({{kUser, 7, 0}, {kMask, 7}}), AccessList::Private},
        {"a named user may only read", with({{kUser, 5, 4242}, {kMask, 7}}), AccessList::Private},
        {"an unknown version", aclBytes(base, 3), AccessList::Unknown},
        {"an entry cut short", aclBytes(base).substr(0, 10), AccessList::Unknown},
        {"no header", std::string("\x02\x00", 2), AccessList::Unknown},
        {"an unknown tag", with({{0x40, 7, 1}}), AccessList::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::judgeAccessList(c.bytes, kMe), c.judged);
    }
}

bool othersMayWrite(const std::string& folder) {
    // O_PATH needs no read permission on the folder itself. fstat works on such a descriptor, but
    // fgetxattr does not, so the access list cannot be read from it that way.
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    EXPECT_EQ(::fstat(fd, &st), 0);
    const bool shared = platform::othersMayWrite(fd, st, ::geteuid());
    ::close(fd);
    return shared;
}

// A folder's bits and its real access list, read through the O_PATH
// descriptor the walk holds, searchable only or readable too.
TEST(AccessListTest, AFoldersBitsAndAccessListDecide) {
    TempDir dir;
    const std::string folder = dir / "folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    struct Case {
        const char* what;
        mode_t mode;
        std::vector<AclEntry> acl;  // none when empty
        bool shared;
    };
    // Entries stand in tag order and a named one comes with a mask, or the kernel would refuse the
    // list. Setting a list also copies its mask into the group bits: with a mask of 7, mode 0755
    // then reads as 0775. The row where only this user may write therefore looks group-writable by
    // its bits and is still not shared.
    const std::vector<Case> cases = {
        {"private", 0755, {}, false},
        {"search only", 0711, {}, false},
        {"group-writable", 0775, {}, true},
        {"world-writable", 0757, {}, true},
        {"another user named in its list",
         0755,
         {{kUserObj, 7}, {kUser, 7, 4242}, {kGroupObj, 5}, {kMask, 7}, {kOther, 5}},
         true},
        {"its list lets only this user write, beside the owner",
         0755,
         {{kUserObj, 7}, {kUser, 7, ::geteuid()}, {kGroupObj, 5}, {kMask, 7}, {kOther, 5}},
         false},
        {"its list names a user who may only read",
         0755,
         {{kUserObj, 7}, {kUser, 5, 4242}, {kGroupObj, 5}, {kMask, 5}, {kOther, 5}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::removexattr(folder.c_str(), "system.posix_acl_access");
        // The previous row's list has to be gone by now: while a named entry and a mask exist,
        // chmod changes the mask instead of the owning group's entry, and the named user would
        // stay in the list.
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (!c.acl.empty()) {
            const std::string bytes = aclBytes(c.acl);
            if (::setxattr(folder.c_str(), "system.posix_acl_access", bytes.data(), bytes.size(),
                           0) != 0) {
                std::printf("skipped \"%s\": no access lists here (%s)\n", c.what,
                            std::strerror(errno));
                // Some filesystems keep no access lists. Only this row is passed over, and the
                // rows that need mode bits alone still count.
                continue;
            }
        }
        EXPECT_EQ(othersMayWrite(folder), c.shared);
    }
}

constexpr uid_t kPlayer = 64000;
constexpr uid_t kMember = 64001;
constexpr gid_t kShared = 64002;
// Each user's own group has the user's number, so the two meet only in kShared, and only group
// permission lets the member into the player's tree.
const OtherUser kPlayerUser{kPlayer, kPlayer, {kShared}};
const OtherUser kMemberUser{kMember, kMember, {kShared}};

// A folder tree a group shares (config/brindlow, both group-writable), with
// the statistics file and window.ini in it, owned by owner; and a file only
// the owner may read, beside the tree.
struct SharedTree {
    // Declared first because the paths below are built from it. Members are initialised in order
    // of declaration, so config must also stay ahead of folder, and folder ahead of the files in
    // it.
    TempDir dir;
    uid_t owner;
    std::string config = dir / "config";
    std::string folder = config + "/brindlow";
    std::string statistics = folder + "/brindlow.ini";
    std::string window = folder + "/window.ini";
    std::string secret = dir / "secret";
    std::string secretFolder = dir / "private";

    explicit SharedTree(uid_t who) : owner(who) {
        // The player and the member need search permission here to reach the tree at all.
        EXPECT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        fs::create_directories(folder);
        fs::create_directory(secretFolder);
        testing_support::writeAll(statistics, "[game]\nhigh=1\n");
        testing_support::writeAll(window, "[Window]\nWidth=700\nHeight=400\n");
        testing_support::writeAll(secret, kSecret);
        // The same names as in the shared folder: once that folder is replaced by a link, both
        // paths would lead to a file here, and following it would show.
        testing_support::writeAll(secretFolder + "/brindlow.ini", kSecret);
        testing_support::writeAll(secretFolder + "/window.ini", kSecret);
        for (const std::string& p : {config, folder}) {
            EXPECT_EQ(::chown(p.c_str(), owner, kShared), 0);
            // The setgid bit gives new entries the group kShared. There is no sticky bit, so a
            // group member may unlink or rename what the owner put there.
            EXPECT_EQ(::chmod(p.c_str(), 02775), 0);
        }
        for (const std::string& p : {statistics, window}) {
            EXPECT_EQ(::chown(p.c_str(), owner, kShared), 0);
            EXPECT_EQ(::chmod(p.c_str(), 0664), 0);
        }
        for (const std::string& p :
             {secret, secretFolder, secretFolder + "/brindlow.ini", secretFolder + "/window.ini"}) {
            EXPECT_EQ(::chown(p.c_str(), owner, owner), 0);
            // The member can read none of these, but the owner can, so file permissions alone
            // would not stop the owner from following a link to them.
            EXPECT_EQ(::chmod(p.c_str(), fs::is_directory(p) ? 0700 : 0600), 0);
        }
    }
    // Valid as a window.ini, with sizes unlike the 700 by 400 in the tree, so a read through a
    // link would show as 999 or 777.
    static constexpr const char* kSecret = "[Window]\nWidth=999\nHeight=777\n; private\n";
};

struct Plant {
    const char* step;
    // Done by the group member: replaces what the tree has at that step by
    // a link to the owner's private things.
    std::function<void(const SharedTree& t)> plant;
    // A pointer to member, since the table is made once while each tree has its own paths;
    // t.*(p.link) picks the path in the tree at hand.
    std::string SharedTree::*link;  // where the link is
    bool statisticsBehind;          // the statistics file is reached through it
    bool windowBehind;              // window.ini is
};

const std::vector<Plant>& plants() {
    static const std::vector<Plant> all = {
        {"the statistics file",
         [](const SharedTree& t) {
             // Removing the file takes write permission on the folder, not on the file, and the
             // new link belongs to the member.
             EXPECT_EQ(::unlink(t.statistics.c_str()), 0);
             EXPECT_EQ(::symlink(t.secret.c_str(), t.statistics.c_str()), 0);
         },
         &SharedTree::statistics, true, false},
        {"window.ini",
         [](const SharedTree& t) {
             EXPECT_EQ(::unlink(t.window.c_str()), 0);
             EXPECT_EQ(::symlink(t.secret.c_str(), t.window.c_str()), 0);
         },
         &SharedTree::window, false, true},
        {"the statistics folder",
         [](const SharedTree& t) {
             // Needs write permission on config only. The real files stay under moved, and both
             // usual paths now pass through the link.
             EXPECT_EQ(::rename(t.folder.c_str(), (t.config + "/moved").c_str()), 0);
             EXPECT_EQ(::symlink(t.secretFolder.c_str(), t.folder.c_str()), 0);
         },
         &SharedTree::folder, true, true},
    };
    return all;
}

// What the owner's game does with a tree where the member planted a link:
// neither a save nor a read follows it, the private things stay as they
// were, and what the link does not lead to is saved as ever.
void expectNoLinkFollowed(const SharedTree& t, const Plant& p) {
    const std::string link = t.*(p.link);
    const platform::WriteStatus status =
        platform::ProfileFile(t.statistics).writeString("game", "name", "OWNER");
    const bool windowWritten =
        app::writeWindowSettings(t.window, app::WindowSettings{QSize(800, 500)});
    if (p.statisticsBehind) {
        EXPECT_FALSE(status);
        EXPECT_EQ(status.reason,
                  "Not following " + link + ": another user could have put it there");
        // The default tells the two apart: the private file has a Width under Window, so a
        // followed link would give 999.
        EXPECT_EQ(platform::ProfileFile(t.statistics).getString("Window", "Width", "none"), "none")
            << "it read the private file";
    } else {
        EXPECT_TRUE(status) << status.reason;
    }
    EXPECT_EQ(windowWritten, !p.windowBehind);
    if (p.windowBehind) {
        // A default QSize is invalid, which no stored size gives; following the link would give
        // 999 by 777.
        EXPECT_EQ(app::readWindowSettings(t.window).size, QSize()) << "it read the private file";
    }
    EXPECT_EQ(testing_support::readAll(t.secret), SharedTree::kSecret);
    EXPECT_EQ(testing_support::readAll(t.secretFolder + "/brindlow.ini"), SharedTree::kSecret);
    EXPECT_EQ(testing_support::readAll(t.secretFolder + "/window.ini"), SharedTree::kSecret);
}

TEST(SharedFolderTest, RootFollowsNoLinkAGroupMemberPlanted) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root: the group member is another user, made with setuid";
    }
    for (const Plant& p : plants()) {
        SCOPED_TRACE(p.step);
        // A new tree for each plant, as the step before has replaced part of the old one.
        SharedTree t(0);
        // Untouched, the tree works for root and for the member alike.
        ASSERT_TRUE(platform::ProfileFile(t.statistics).writeString("game", "high", "2"));
        ASSERT_TRUE(testing_support::runAs(kMemberUser, [&] {
            EXPECT_TRUE(platform::ProfileFile(t.statistics).writeString("game", "high", "3"));
        }));
        ASSERT_TRUE(testing_support::runAs(kMemberUser, [&] { p.plant(t); }));
        // Runs as root, whom file permissions do not hold back, so only the refusal to follow
        // keeps the private files unread and unchanged.
        expectNoLinkFollowed(t, p);
    }
}

TEST(SharedFolderTest, APlayerFollowsNoLinkAGroupMemberPlanted) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root: the player and the member are other users, made with setuid";
    }
    for (const Plant& p : plants()) {
        SCOPED_TRACE(p.step);
        SharedTree t(kPlayer);
        ASSERT_TRUE(testing_support::runAs(kPlayerUser, [&] {
            EXPECT_TRUE(platform::ProfileFile(t.statistics).writeString("game", "high", "2"));
            // The player's own link in that folder is the player's to follow.
            const std::string own = t.folder + "/own.ini";
            ASSERT_EQ(::symlink(t.secret.c_str(), own.c_str()), 0);
            // Shows that the player can read the private file and that a link in a shared folder
            // is not refused as such; what differs below is who owns the link.
            EXPECT_EQ(platform::ProfileFile(own).getString("Window", "Width", ""), "999");
            ASSERT_EQ(::unlink(own.c_str()), 0);
        }));
        ASSERT_TRUE(testing_support::runAs(kMemberUser, [&] { p.plant(t); }));
        // The whole check runs under the player's ids, so the saves, the reads and the final
        // comparison of the private files have the player's permissions.
        ASSERT_TRUE(testing_support::runAs(kPlayerUser, [&] { expectNoLinkFollowed(t, p); }));
    }
}

}  // namespace
