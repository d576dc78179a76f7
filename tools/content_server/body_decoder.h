// The body of a request as it arrives: a known length, or chunks (Transfer-Encoding:
// chunked), decoded piece by piece. The limit on the body's size holds for both and is
// checked before the bytes are taken: a chunk that would pass it ends the body at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class BodyDecoder {
 public:
  enum class State { Reading, Done, TooLarge, Malformed };
  // Receives the body's bytes; false stops the decoding (the receiver has failed).
  using Receiver = std::function<bool(std::string_view)>;

  static BodyDecoder Length(std::uint64_t bytes, std::uint64_t limit);
  static BodyDecoder Chunked(std::uint64_t limit);

  // Takes what it can of `data`, handing body bytes to `receive`; returns the number of
  // bytes of `data` used (the rest belongs to the next request). Returns early, with the
  // state unchanged, when `receive` refuses.
  std::size_t Feed(std::string_view data, const Receiver& receive);
  State state() const { return state_; }
  std::uint64_t received() const { return received_; }

 private:
  enum class Step { Data, Size, DataEnd, Trailer };
  static constexpr std::size_t kMaxLine = 4096;  // a chunk's size line, a trailer line

  BodyDecoder(bool chunked, std::uint64_t remaining, std::uint64_t limit);
  bool ParseSizeLine();

  bool chunked_;
  std::uint64_t remaining_;  // bytes of the body (or of the current chunk) still to come
  std::uint64_t limit_;
  std::uint64_t received_ = 0;
  std::size_t trailerBytes_ = 0;
  Step step_;
  State state_ = State::Reading;
  std::string line_;
};
