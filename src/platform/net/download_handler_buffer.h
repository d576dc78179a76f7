// Keeps the whole body in memory: manifests, small files, bundles that are not cached.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/net/download_handler.h"

namespace engine {

class DownloadHandlerBuffer : public DownloadHandler {
 public:
  // `maxBytes`: a body larger than this (announced or arriving) is refused; 0 for no limit.
  explicit DownloadHandlerBuffer(std::uint64_t maxBytes = 0) : maxBytes_(maxBytes) {}

  bool Begin(std::uint64_t expectedLength) override;
  bool ReceiveData(const std::uint8_t* data, std::size_t size) override;

  const std::vector<std::uint8_t>& data() const { return data_; }
  std::vector<std::uint8_t> TakeData() { return std::move(data_); }
  std::string_view text() const {
    return {reinterpret_cast<const char*>(data_.data()), data_.size()};
  }

 private:
  bool TooLarge(std::uint64_t bytes);

  std::uint64_t maxBytes_ = 0;
  std::vector<std::uint8_t> data_;
};

}  // namespace engine
