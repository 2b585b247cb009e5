#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace kivo::testing {

// Runs `body` in a child process that, when this one runs as root, becomes
// the unprivileged user "nobody", so files of root with restrictive modes are
// another user's files to it (root would read and write them all). The
// child's failed expectations print as usual and fail the calling test.
inline void AsOtherUser(const std::function<void()>& body) {
    constexpr uid_t kNobody = 65534;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(3);
        }
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's failures above";
}

}  // namespace kivo::testing
