#pragma once

// One process per data folder: an advisory lock on the folder's lock file,
// held while the object lives (the system drops it when the process ends,
// however it ends). The file names the holder's process id so a second
// instance can say who has the folder.

#include <sys/types.h>
#include <filesystem>
#include <stdexcept>

namespace kivo {

// The folder is in use by another process (`holder`, 0 when unknown), or
// the lock file cannot be made.
class DataFolderLockError : public std::runtime_error {
  public:
    DataFolderLockError(const std::string& what, pid_t holder)
        : std::runtime_error(what), holder_(holder) {}
    pid_t holder() const { return holder_; }

  private:
    pid_t holder_;
};

class DataFolderLock {
  public:
    static constexpr const char* kFileName = "kivo.lock";

    // Takes the lock of `folder` without waiting. Throws DataFolderLockError
    // naming the holder when another process has it.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace kivo
