/*
 * Decodes a request body with a state machine that can stop after any byte and resume at the next
 * Feed. step_ says what the next bytes are, state_ whether decoding goes on, and line_ keeps an
 * unfinished line between calls. A chunked body circles through Size, Data and DataEnd until a
 * size of 0 leads to Trailer; a body of known length stays in Data.
 */
#include "content_server/body_decoder.h"

#include <algorithm>

BodyDecoder::BodyDecoder(bool chunked, std::uint64_t remaining, std::uint64_t limit)
    : chunked_(chunked),
      remaining_(remaining),
      limit_(limit),
      step_(chunked ? Step::Size : Step::Data) {
  if (!chunked && remaining > limit) state_ = State::TooLarge;
  // An empty body must be Done from the start: Feed changes the state only when it is given bytes,
  // and none would come.
  if (!chunked && remaining == 0 && state_ == State::Reading) state_ = State::Done;
}

BodyDecoder BodyDecoder::Length(std::uint64_t bytes, std::uint64_t limit) {
  return BodyDecoder(false, bytes, limit);
}

BodyDecoder BodyDecoder::Chunked(std::uint64_t limit) { return BodyDecoder(true, 0, limit); }

// "1a3f" or "1a3f;name=value" (extensions are ignored).
bool BodyDecoder::ParseSizeLine() {
  std::string_view text = line_;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  text = text.substr(0, text.find(';'));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty() || text.size() > 15) return false;  // 15 hex digits stay below 2^60
  // Each digit multiplies the sum by 16 and adds itself: "1a3f" goes 1, 26, 419, 6719.
  std::uint64_t size = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    size = size * 16 + static_cast<std::uint64_t>(digit);
  }
  remaining_ = size;
  return true;
}

std::size_t BodyDecoder::Feed(std::string_view data, const Receiver& receive) {
  std::size_t used = 0;
  while (state_ == State::Reading && used < data.size()) {
    const std::string_view rest = data.substr(used);
    switch (step_) {
      case Step::Data: {
        const std::size_t n = static_cast<std::size_t>(
            std::min<std::uint64_t>(remaining_, static_cast<std::uint64_t>(rest.size())));
        // A refused piece counts neither as used nor as received, so the return value stops just
        // before it.
        if (n > 0 && !receive(rest.substr(0, n))) return used;
        used += n;
        remaining_ -= n;
        received_ += n;
        if (remaining_ == 0) {
          if (chunked_) {
            step_ = Step::DataEnd;
          } else {
            state_ = State::Done;
          }
        }
        break;
      }
      case Step::Size:
      case Step::DataEnd:
      case Step::Trailer: {
        const std::size_t newline = rest.find('\n');
        const std::size_t take = newline == std::string_view::npos ? rest.size() : newline + 1;
        if (line_.size() + take > kMaxLine) {
          state_ = State::Malformed;
          break;
        }
        line_.append(rest.substr(0, take));
        used += take;
        if (newline == std::string_view::npos) break;
        line_.pop_back();  // the '\n'
        // received_ never passes limit_, so limit_ - received_ cannot wrap. With a limit of 100
        // and 90 received, size "a" (10) is accepted and "b" (11) is too large.
        if (step_ == Step::Size) {
          if (!ParseSizeLine()) {
            state_ = State::Malformed;
          } else if (remaining_ > limit_ - received_) {
            state_ = State::TooLarge;  // before a byte of the chunk is read
          } else {
            step_ = remaining_ == 0 ? Step::Trailer : Step::Data;
          }
        } else if (step_ == Step::DataEnd) {
          if (line_ != "\r" && !line_.empty()) {
            state_ = State::Malformed;
          } else {
            step_ = Step::Size;
          }
        } else {
          // Sums the lines, so that many short trailers are bounded as well as one long one.
          trailerBytes_ += line_.size();
          if (line_ == "\r" || line_.empty()) {
            state_ = State::Done;
          } else if (trailerBytes_ > kMaxLine) {
            state_ = State::Malformed;
          }
        }
        line_.clear();
        break;
      }
    }
  }
  return used;
}
