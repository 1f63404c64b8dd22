#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace testing_support {

// Another user, for the tests that run as root: a child process takes the
// ids below before it does anything.
struct OtherUser {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;  // besides gid
};

inline bool becomeUser(const OtherUser& user) {
    std::vector<gid_t> groups = user.groups;
    groups.push_back(user.gid);
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(user.gid) != 0 ||
        ::setuid(user.uid) != 0) {
        std::fprintf(stderr, "cannot become user %u: %s\n", static_cast<unsigned>(user.uid),
                     std::strerror(errno));
        return false;
    }
    return true;
}

// Runs body as user in a child process; its gtest failures print there and
// come back as false.
inline bool runAs(const OtherUser& user, const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (!becomeUser(user)) {
            ::_exit(2);
        }
        body();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = -1;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A child process as user that runs take() and keeps whatever it took (open
// descriptors, locks) until stop(): what another user's program holding
// something looks like.
class HeldByOtherUser {
  public:
    HeldByOtherUser(const OtherUser& user, const std::function<bool()>& take) {
        int ready[2];
        int done[2];
        if (::pipe(ready) != 0 || ::pipe(done) != 0) {
            return;
        }
        std::fflush(nullptr);
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            const char took = becomeUser(user) && take() ? '1' : '0';
            std::fflush(nullptr);
            [[maybe_unused]] const ssize_t n = ::write(ready[1], &took, 1);
            char ignored = 0;
            [[maybe_unused]] const ssize_t m = ::read(done[0], &ignored, 1);  // until stop()
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        ready_ = ready[0];
        done_ = done[1];
    }
    ~HeldByOtherUser() { stop(); }
    HeldByOtherUser(const HeldByOtherUser&) = delete;
    HeldByOtherUser& operator=(const HeldByOtherUser&) = delete;

    // Waits for the child to have run take(): true when it took it all.
    bool took() {
        char took = '0';
        return ready_ >= 0 && ::read(ready_, &took, 1) == 1 && took == '1';
    }
    void stop() {
        if (done_ >= 0) {
            ::close(done_);
            done_ = -1;
        }
        if (ready_ >= 0) {
            ::close(ready_);
            ready_ = -1;
        }
        if (child_ > 0) {
            ::waitpid(child_, nullptr, 0);
            child_ = -1;
        }
    }

  private:
    pid_t child_ = -1;
    int ready_ = -1;
    int done_ = -1;
};

}  // namespace testing_support
