#include "platform/net/download_handler_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

DownloadHandlerFile::DownloadHandlerFile(std::filesystem::path path) : path_(std::move(path)) {}

DownloadHandlerFile::~DownloadHandlerFile() {
  if (!completed_) Discard();
}

bool DownloadHandlerFile::Begin(std::uint64_t) {
  if (file_) return true;
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) {
    error_ = "cannot write " + path_.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool DownloadHandlerFile::ReceiveData(const std::uint8_t* data, std::size_t size) {
  if (!file_ && !Begin(0)) return false;
  if (std::fwrite(data, 1, size, file_) != size) {
    error_ = "cannot write " + path_.string() + ": " + std::strerror(errno);
    return false;
  }
  written_ += size;
  return true;
}

void DownloadHandlerFile::Complete(bool success) {
  // An empty body still makes an (empty) file.
  if (success && !file_ && !Begin(0)) success = false;
  if (success) {
    // The data must be on disk before anyone renames the file into place, or a power cut
    // could leave a complete-looking name over missing blocks.
    bool ok = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok) {
      completed_ = true;
      return;
    }
    error_ = "cannot write " + path_.string() + ": " + std::strerror(errno);
  }
  Discard();
}

void DownloadHandlerFile::Discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace engine
