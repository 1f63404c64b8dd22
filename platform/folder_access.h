#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string_view>

namespace platform {

// Who besides its owner may write a folder, as far as trusting the links in
// it goes.

// How an access list (the system.posix_acl_access attribute's bytes) bears
// on follower: Shared when it lets anyone but follower and root write
// (through the group, a named user or group, or others), Private when only
// they may, Unknown when the bytes cannot be judged.
enum class AccessList { Private, Shared, Unknown };
AccessList judgeAccessList(std::string_view bytes, uid_t follower);

// True when anyone but follower and root may write folder: the bits for its
// group or for others, or an access list that lets anyone else write; an
// access list that is there but cannot be read or judged counts as one that
// does. fd: the folder, open (O_PATH will do); st: what fstat gave for it.
bool othersMayWrite(int fd, const struct stat& st, uid_t follower);

// Whether follower may follow link, found in folder (shared: as
// othersMayWrite said of it): always its own links; any link in a folder
// only it or root can write to; in a shared sticky folder of root's (/tmp)
// also root's links there. Root with another user's home, or with a folder
// a group shares, thus follows none of the links another user could have
// planted there.
bool mayFollowLink(const struct stat& folder, bool shared, const struct stat& link, uid_t follower);

// What root makes in another user's folder becomes theirs (owner and group
// of the folder), or that user could never save there again. fd: what was
// made, made: its fstat, folder: the folder's. True when nothing needed
// doing or the owner was given; false with errno set.
bool giveToFolderOwner(int fd, const struct stat& made, const struct stat& folder);

}  // namespace platform
