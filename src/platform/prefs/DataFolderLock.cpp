/*
 * Takes an exclusive flock on a file in the data folder, then writes this process's id into it.
 * The open descriptor carries the lock from constructor to destructor. A process that finds it
 * taken reads the id from the same file for its error.
 */
#include "platform/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>

namespace kivo {

namespace {

// The process id written in the lock file, or 0.
pid_t ReadHolder(int fd) {
    char text[32] = {};
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    pid_t pid = 0;
    if (n > 0) {
        // Parsing stops at the newline: "4321\n" gives 4321, while an empty file leaves 0.
        std::from_chars(text, text + n, pid);
    }
    return pid;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    // Opened without O_TRUNC, which would wipe a running holder's id before the lock is even
    // tried.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        throw DataFolderLockError(fmt::format("cannot lock data folder {}: {}", folder.string(),
                                              std::generic_category().message(errno)),
                                  0);
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since the read and the close below may change errno.
        const int error = errno;
        const pid_t holder = error == EWOULDBLOCK ? ReadHolder(fd_) : 0;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK) {
            throw DataFolderLockError(
                holder > 0
                    ? fmt::format("data folder {} is in use by process {}", folder.string(), holder)
                    : fmt::format("data folder {} is in use by another process", folder.string()),
                holder);
        }
        throw DataFolderLockError(fmt::format("cannot lock data folder {}: {}", folder.string(),
                                              std::generic_category().message(error)),
                                  0);
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) != 0 ||
        ::pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock holds without the id; a second instance just cannot name us.
    }
}

DataFolderLock::~DataFolderLock() {
    // Closing ends the lock; the file stays behind, and its presence alone blocks nobody.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace kivo
