#include "platform/profile_file.h"

#include <unistd.h>

#include <cstddef>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/file_store.h"
#include "platform/profile_text.h"
#include "platform/save_lock.h"
#include "platform/text_encoding.h"
#include "platform/user_folders.h"
#include "platform/write_ops.h"

namespace platform {

namespace {

// How often a save locks again when the path led to another folder once it
// was locked: only a folder replaced again and again gets that far.
constexpr int kMaxLockAttempts = 100;

WriteStatus failed(std::string reason) {
    return {false, std::move(reason)};
}

}  // namespace

std::string ProfileSnapshot::getString(const std::string& section, const std::string& key,
                                       const std::string& def) const {
    return profileGet(text_, section, key, def);
}

std::vector<ProfileSection> ProfileSnapshot::sections(const std::vector<std::string>& keys) const {
    return profileSections(text_, keys);
}

ProfileFile::ProfileFile(std::string path, WriteOps& ops) : path_(std::move(path)), ops_(&ops) {}

std::string ProfileFile::getString(const std::string& section, const std::string& key,
                                   const std::string& def) const {
    return snapshot().getString(section, key, def);
}

ProfileSnapshot ProfileFile::snapshot() const {
    const LoadedFile file = loadFile(path_, *ops_);
    if (file.result != LoadResult::Loaded) {
        return ProfileSnapshot(std::string());
    }
    return ProfileSnapshot(decodeText(file.bytes).text);
}

LockedRead ProfileFile::lockedSnapshot() const {
    LockedRead out;
    std::string reason;
    for (int attempt = 0;; ++attempt) {
        FileInFolder target;
        // No folder or an unusable path: nothing to lock, and snapshot()
        // would read nothing either.
        if (findFile(path_, false, target, reason) != FindResult::Found) {
            return out;
        }
        const SaveLock lock(target, *ops_, LockMode::Shared);
        if (!lock.held()) {
            out.status = failed(lock.reason());
            return out;
        }
        // As a save does: read in the folder that was locked, where the
        // path still leads.
        FileInFolder now;
        if (findFile(path_, false, now, reason) == FindResult::Found && lock.locks(now)) {
            const LoadedFile file = loadFile(now, *ops_);
            if (file.result == LoadResult::Loaded) {
                out.snapshot = ProfileSnapshot(decodeText(file.bytes).text);
            }
            return out;
        }
        if (attempt == kMaxLockAttempts) {
            out.status = failed(target.folderPath + " kept being replaced while it was read");
            return out;
        }
    }
}

WriteStatus ProfileFile::writeString(const std::string& section, const std::string& key,
                                     const std::string& value) {
    return writeStrings({{section, key, value}});
}

WriteStatus ProfileFile::writeStrings(const std::vector<ProfileEntry>& entries) {
    if (entries.empty()) {
        return {};
    }
    return update([&entries](const ProfileSnapshot&) { return entries; });
}

WriteStatus ProfileFile::update(const Merge& merge) {
    if (path_.empty()) {
        return failed("No home folder to keep the file in");
    }
    FileInFolder target;
    std::string reason;
    std::optional<SaveLock> lock;
    for (int attempt = 0;; ++attempt) {
        switch (findFile(path_, false, target, reason)) {
            case FindResult::Refused:
                return failed(reason);
            case FindResult::NoFolder:
                // A missing folder is made first: no other save can be running then.
                if (findFile(path_, true, target, reason) != FindResult::Found) {
                    return failed(reason);
                }
                break;
            case FindResult::Found:
                // What could never be saved is refused before anything is locked.
                if (const LoadedFile probe = loadFile(target, *ops_);
                    probe.result == LoadResult::Refused) {
                    return failed(probe.reason);
                }
                break;
        }
        lock.emplace(target, *ops_, LockMode::Exclusive);
        if (!lock->held()) {
            return failed(lock->reason());
        }
        // Locked: the path must still lead to the folder locked, or another
        // save could be at work in the folder it leads to now.
        FileInFolder now;
        const FindResult again = findFile(path_, false, now, reason);
        if (again == FindResult::Refused) {
            return failed(reason);
        }
        if (again == FindResult::Found && lock->locks(now)) {
            target = std::move(now);
            break;
        }
        lock.reset();
        if (attempt == kMaxLockAttempts) {
            return failed(target.folderPath + " kept being replaced while it was saved");
        }
    }
    removeTemporaries(target, lock->exclusive());

    const LoadedFile file = loadFile(target, *ops_);
    if (file.result == LoadResult::Refused) {
        return failed(file.reason);  // never replace what could not be read
    }
    // Each step tells those waiting that this save is at work: on a large
    // file on a busy machine each can take a second.
    lock->progressed();
    const bool exists = file.result == LoadResult::Loaded;
    // Files from Windows come in its code page or in UTF-16; they are
    // merged as UTF-8 text and go back in the encoding they came in.
    const DecodedText decoded = decodeText(file.bytes);
    lock->progressed();
    const std::vector<ProfileEntry> entries = merge(ProfileSnapshot(decoded.text));
    lock->progressed();
    std::string updated = decoded.text;
    for (const ProfileEntry& entry : entries) {
        updated = profileWith(updated, entry.section, entry.key, entry.value);
        lock->progressed();
    }
    if (exists && updated == decoded.text) {
        return {};  // already stored: nothing to replace
    }
    // Unchanged lines keep their bytes; a name the code page has no letters
    // for moves the file to UTF-16, which Windows reads too.
    std::string bytes;
    encodeFile(decoded, updated, bytes);
    lock->progressed();
    // Past the read limit the file could never be read again: every player
    // would show no games and every later save would fail. The old file
    // stays, and the games stay held for a save that fits.
    if (bytes.size() > static_cast<std::size_t>(kMaxProfileFileSize)) {
        return failed(std::string(kTooLargeToSave));
    }
    // The rename would get past a read-only file's permission bits; the
    // player who made it read-only meant it to stay as it is.
    if (const int refusal = exists ? writeRefusal(target, file.st) : 0; refusal != 0) {
        return failed(std::generic_category().message(refusal));
    }
    // A lock file removed meanwhile (by hand, or by a cleaner) lets another
    // save in beside this one; whatever that one stores, this one must not
    // store over it unseen. The games stay held for the next save.
    if (!lock->locks(target)) {
        return failed("The lock was taken away during the save");
    }
    lock->progressed();
    if (!storeFile(target, bytes, exists ? &file : nullptr, *ops_, reason)) {
        return failed(reason);
    }
    return {};
}

std::string statisticsFilePath() {
    const std::string folder = userFolder("XDG_CONFIG_HOME", ".config");
    return folder.empty() ? folder : folder + "/brindlow/brindlow.ini";
}

}  // namespace platform
