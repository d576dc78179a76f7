#include "platform/net/download_handler_buffer.h"

#include <string>

namespace engine {

namespace {
// A server may announce any length; reserving more than this up front would let one
// response take the device's memory before a byte arrives (bytes).
constexpr std::uint64_t kMaxReserve = 64ull << 20;
}  // namespace

bool DownloadHandlerBuffer::TooLarge(std::uint64_t bytes) {
  if (maxBytes_ == 0 || bytes <= maxBytes_) return false;
  data_ = {};  // nothing of a refused answer is kept
  error_ = "the answer is larger than the " + std::to_string(maxBytes_) + " bytes it may have";
  return true;
}

bool DownloadHandlerBuffer::Begin(std::uint64_t expectedLength) {
  data_.clear();
  if (TooLarge(expectedLength)) return false;
  // Reserved once: a body growing piece by piece would reallocate and copy in the frame.
  if (expectedLength > 0 && expectedLength <= kMaxReserve) data_.reserve(expectedLength);
  return true;
}

bool DownloadHandlerBuffer::ReceiveData(const std::uint8_t* data, std::size_t size) {
  if (TooLarge(data_.size() + size)) return false;
  data_.insert(data_.end(), data, data + size);
  return true;
}

}  // namespace engine
