#include "content_server/upload_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

UploadStore::Temp::~Temp() {
  if (store_) store_->Release(*this);
}

bool UploadStore::Open(const std::filesystem::path& folder, std::uint64_t quota,
                       std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  folder_ = folder;
  const int fd = OpenFolder();
  if (fd < 0) {
    error = "cannot create the uploads folder " + folder.string();
    return false;
  }
  close(fd);
  quota_ = quota;
  stored_ = Measure();
  return true;
}

// The sizes of the regular files directly in the folder (the server writes no others).
int UploadStore::OpenFolder() const {
  return open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

std::uint64_t UploadStore::Measure() const {
  const int fd = OpenFolder();
  if (fd < 0) return stored_;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return stored_;
  }
  std::uint64_t total = 0;
  while (dirent* entry = readdir(dir)) {
    struct stat info {};
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode))
      total += static_cast<std::uint64_t>(info.st_size);
  }
  closedir(dir);
  return total;
}

bool UploadStore::Reserve(std::uint64_t bytes) {
  if (stored_ + inFlight_ + bytes <= quota_) return true;
  // Files may have been removed (old logs cleared) since the last count.
  stored_ = Measure();
  if (stored_ + inFlight_ + bytes > quota_) return false;
  return true;
}

void UploadStore::Release(Temp& temp) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    inFlight_ -= temp.size_;
  }
  if (temp.fd_ >= 0) close(temp.fd_);
  temp.fd_ = -1;
  temp.size_ = 0;
  temp.store_ = nullptr;
}

// An unnamed file in the folder: it disappears with its descriptor, even when the
// server is killed. Where the file system has no unnamed files, a hidden name removed at
// once does the same.
int UploadStore::OpenTemp(int folderFd) {
  int fd = openat(folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name =
        ".upload-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
    fd = openat(folderFd, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      unlinkat(folderFd, name.c_str(), 0);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  return -1;
}

UploadStore::Result UploadStore::Write(Temp& temp, std::string_view bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Reserve(bytes.size())) return Result::Full;
    inFlight_ += bytes.size();
  }
  // Counted from here on, so the destructor gives it back.
  if (!temp.store_) temp.store_ = this;
  temp.size_ += bytes.size();
  if (temp.fd_ < 0) {
    const int folder = OpenFolder();
    if (folder >= 0) {
      temp.fd_ = OpenTemp(folder);
      close(folder);
    }
  }
  if (temp.fd_ < 0) return Result::Failed;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(temp.fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return errno == ENOSPC || errno == EDQUOT ? Result::Full : Result::Failed;
    done += static_cast<std::size_t>(n);
  }
  return Result::Ok;
}

UploadStore::Result UploadStore::Commit(Temp& temp, const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Never through a link, never into a FIFO or a device that happens to carry the name.
  const int fd = open((folder_ / name).c_str(),
                      O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return Result::Failed;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return Result::Failed;
  }
  Result result = Result::Ok;
  char buffer[64 * 1024];
  off_t offset = 0;
  while (temp.fd_ >= 0 && static_cast<std::uint64_t>(offset) < temp.size_) {
    const ssize_t n = pread(temp.fd_, buffer, sizeof buffer, offset);
    if (n <= 0) {
      result = Result::Failed;
      break;
    }
    ssize_t written = 0;
    while (written < n) {
      const ssize_t w = write(fd, buffer + written, static_cast<std::size_t>(n - written));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        result = errno == ENOSPC || errno == EDQUOT ? Result::Full : Result::Failed;
        break;
      }
      written += w;
    }
    if (result != Result::Ok) break;
    offset += n;
  }
  if (result != Result::Ok) {
    // Half a log is worse than none: the file goes back to what it was.
    if (ftruncate(fd, info.st_size) != 0) result = Result::Failed;
  } else {
    stored_ += temp.size_;  // the reservation moves from the upload to the file
    inFlight_ -= temp.size_;
    temp.size_ = 0;
  }
  close(fd);
  return result;
}
