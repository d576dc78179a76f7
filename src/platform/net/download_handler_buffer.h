// Keeps the whole body in memory: manifests, small files, bundles that are not cached.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/net/download_handler.h"

namespace engine {

class DownloadHandlerBuffer : public DownloadHandler {
 public:
  bool Begin(std::uint64_t expectedLength) override;
  bool ReceiveData(const std::uint8_t* data, std::size_t size) override;

  const std::vector<std::uint8_t>& data() const { return data_; }
  std::vector<std::uint8_t> TakeData() { return std::move(data_); }
  std::string_view text() const {
    return {reinterpret_cast<const char*>(data_.data()), data_.size()};
  }

 private:
  std::vector<std::uint8_t> data_;
};

}  // namespace engine
