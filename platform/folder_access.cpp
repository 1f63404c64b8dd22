/*
 * Decides whose symbolic links in a folder may be followed, and hands what root makes to the
 * folder's owner. othersMayWrite fetches the folder's access list through readAccessList and has
 * judgeAccessList weigh it, or goes by the mode bits when there is none. Its answer is the shared
 * argument of mayFollowLink. Doubt counts as shared, so an unreadable or malformed list narrows
 * what is followed.
 */
#include "platform/folder_access.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/unique_fd.h"

namespace platform {

namespace {

// The attribute's layout (the kernel's posix_acl_xattr format): a 4-byte
// version, then 8-byte entries of tag, permissions and id, little-endian.
constexpr std::uint32_t kAclVersion = 2;
constexpr std::size_t kAclHeader = 4;
constexpr std::size_t kAclEntry = 8;
// Tags, telling whom an entry is for. kWrite below is no tag but a bit of the permissions field,
// although its value equals kUser.
constexpr std::uint16_t kUserObj = 0x01;
constexpr std::uint16_t kUser = 0x02;
constexpr std::uint16_t kGroupObj = 0x04;
constexpr std::uint16_t kGroup = 0x08;
constexpr std::uint16_t kMask = 0x10;
constexpr std::uint16_t kOther = 0x20;
constexpr std::uint16_t kWrite = 0x02;
constexpr const char* kAclName = "system.posix_acl_access";

// Builds the number from its highest byte down, so the host's byte order does not matter: 02 00 00
// 00 gives 2. The caller must make sure that at + size lies within bytes and that size is at most
// 4.
std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i > 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i - 1]);
    }
    return value;
}

enum class Attribute { None, Read, Unreadable };

// Asks for the length first, then reads. The list can change between the two calls, so a read that
// finds it grown starts over, up to four tries in all.
Attribute readAccessList(int fd, std::string& bytes) {
    // An O_PATH descriptor reads no attributes; the folder opened for
    // reading, or its name under /proc, does.
    const UniqueFd readable(::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::string procName = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const auto get = [&](void* buffer, std::size_t size) {
            return readable.get() >= 0 ? ::fgetxattr(readable.get(), kAclName, buffer, size)
                                       : ::getxattr(procName.c_str(), kAclName, buffer, size);
        };
        const ssize_t size = get(nullptr, 0);
        if (size < 0) {
            return errno == ENODATA || errno == ENOTSUP ? Attribute::None : Attribute::Unreadable;
        }
        bytes.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = get(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<std::size_t>(got));
            return Attribute::Read;
        }
        if (errno != ERANGE) {  // ERANGE: it grew in between
            return errno == ENODATA ? Attribute::None : Attribute::Unreadable;
        }
    }
    return Attribute::Unreadable;
}

}  // namespace

// Collects what the entries grant and combines it after the loop, so the mask counts wherever it
// stands in the list. With follower 1000, a write entry for user 1001 sets groupClassWrites, yet a
// mask of r-x makes the list Private; without a mask entry it is Shared.
AccessList judgeAccessList(std::string_view bytes, uid_t follower) {
    if (bytes.size() < kAclHeader || (bytes.size() - kAclHeader) % kAclEntry != 0 ||
        littleEndian(bytes, 0, 4) != kAclVersion) {
        return AccessList::Unknown;
    }
    bool masked = false;
    bool maskWrites = false;
    bool otherWrites = false;
    bool groupClassWrites = false;  // before the mask
    for (std::size_t at = kAclHeader; at < bytes.size(); at += kAclEntry) {
        const auto tag = static_cast<std::uint16_t>(littleEndian(bytes, at, 2));
        const bool writes = (littleEndian(bytes, at + 2, 2) & kWrite) != 0;
        const std::uint32_t id = littleEndian(bytes, at + 4, 4);
        switch (tag) {
            case kUserObj:
                break;  // the owner, judged by whose folder it is
            case kUser:
                groupClassWrites |= writes && id != follower && id != 0;
                break;
            case kGroupObj:
            case kGroup:
                groupClassWrites |= writes;
                break;
            case kMask:
                masked = true;
                maskWrites = writes;
                break;
            case kOther:
                otherWrites = writes;
                break;
            default:
                return AccessList::Unknown;
        }
    }
    return otherWrites || (groupClassWrites && (!masked || maskWrites)) ? AccessList::Shared
                                                                        : AccessList::Private;
}

bool othersMayWrite(int fd, const struct stat& st, uid_t follower) {
    std::string bytes;
    switch (readAccessList(fd, bytes)) {
        case Attribute::None:
            return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        case Attribute::Read:
            // With a list, the group bits are its mask: the list itself says who.
            return judgeAccessList(bytes, follower) != AccessList::Private;
        case Attribute::Unreadable:
            break;
    }
    return true;
}

bool mayFollowLink(const struct stat& folder, bool shared, const struct stat& link,
                   uid_t follower) {
    if (link.st_uid == follower) {
        return true;
    }
    if (shared) {
        // As the kernel's protected links: in a sticky folder open to others,
        // the folder owner's links, here only root's.
        return (folder.st_mode & S_ISVTX) != 0 && folder.st_uid == 0 && link.st_uid == 0;
    }
    // The folder is closed to others, so its owner decides. Root is refused a link that user 1000
    // owns in that user's home, while user 1000 may follow a link of root's there.
    return folder.st_uid == follower || folder.st_uid == 0;
}

bool giveToFolderOwner(int fd, const struct stat& made, const struct stat& folder) {
    if (::geteuid() != 0 || folder.st_uid == 0 ||
        (made.st_uid == folder.st_uid && made.st_gid == folder.st_gid)) {
        return true;
    }
    // Goes through the descriptor, so the owner changes on what was made even if its name has come
    // to mean something else.
    return ::fchown(fd, folder.st_uid, folder.st_gid) == 0;
}

}  // namespace platform
