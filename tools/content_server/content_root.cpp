#include "content_server/content_root.h"

#include <fcntl.h>
#include <unistd.h>

bool ContentRoot::Open(const std::filesystem::path& folder, std::string& error) {
  folder_ = folder;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the folder " + folder.string();
    return false;
  }
  close(fd);
  return true;
}

int ContentRoot::OpenFile(const std::string& name, struct stat& info) const {
  // Looked at before it is opened: opening a FIFO or a device has effects of its own.
  const std::string file = (folder_ / name).string();
  struct stat before {};
  if (lstat(file.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return -1;
  const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  // The name may have been replaced in between.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_ino != before.st_ino ||
      info.st_dev != before.st_dev) {
    close(fd);
    return -1;
  }
  return fd;
}
