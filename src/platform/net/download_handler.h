// Where a web request puts the body of its response. The request hands every piece of a
// successful response (status below 400) to its handler as it arrives; a handler that
// refuses a piece ends the request with its error text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class DownloadHandler {
 public:
  virtual ~DownloadHandler() = default;

  // Before the first piece: the length the server announced, 0 when it gave none.
  // False ends the request with error().
  virtual bool Begin(std::uint64_t expectedLength) {
    (void)expectedLength;
    return true;
  }
  // One piece of the body, in order. False ends the request with error().
  virtual bool ReceiveData(const std::uint8_t* data, std::size_t size) = 0;
  // The request has ended: `success` when the whole body arrived and nothing failed.
  virtual void Complete(bool success) { (void)success; }

  // Why the handler refused data; empty while it has not.
  const std::string& error() const { return error_; }

 protected:
  std::string error_;
};

}  // namespace engine
