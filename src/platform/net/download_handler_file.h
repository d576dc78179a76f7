// Writes the body to a file as it arrives. When the request fails, or the handler is
// destroyed before it completes, the file is removed, so a half download never stays.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/net/download_handler.h"

namespace engine {

class DownloadHandlerFile : public DownloadHandler {
 public:
  explicit DownloadHandlerFile(std::filesystem::path path);
  ~DownloadHandlerFile() override;
  DownloadHandlerFile(const DownloadHandlerFile&) = delete;
  DownloadHandlerFile& operator=(const DownloadHandlerFile&) = delete;

  bool Begin(std::uint64_t expectedLength) override;
  bool ReceiveData(const std::uint8_t* data, std::size_t size) override;
  void Complete(bool success) override;

  const std::filesystem::path& path() const { return path_; }
  // True once the whole body is on disk (flushed and closed).
  bool completed() const { return completed_; }
  std::uint64_t bytesWritten() const { return written_; }

 private:
  void Discard();

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  std::uint64_t written_ = 0;
  bool completed_ = false;
};

}  // namespace engine
