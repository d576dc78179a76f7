#include "platform/net/download_handler_buffer.h"

namespace engine {

namespace {
// A server may announce any length; reserving more than this up front would let one
// response take the device's memory before a byte arrives (bytes).
constexpr std::uint64_t kMaxReserve = 64ull << 20;
}  // namespace

bool DownloadHandlerBuffer::Begin(std::uint64_t expectedLength) {
  data_.clear();
  // Reserved once: a body growing piece by piece would reallocate and copy in the frame.
  if (expectedLength > 0 && expectedLength <= kMaxReserve) data_.reserve(expectedLength);
  return true;
}

bool DownloadHandlerBuffer::ReceiveData(const std::uint8_t* data, std::size_t size) {
  data_.insert(data_.end(), data, data + size);
  return true;
}

}  // namespace engine
