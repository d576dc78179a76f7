/*
 * Feeds text, numbers and file bytes into one streaming XXH3 state and reads the digest out as
 * hex. The adding calls return the object, so a fingerprint is built as a chain, and the order of
 * the calls is part of the result.
 */
#include "content_hash.h"

#include <cstdio>
#include <fstream>

#include <xxhash.h>

namespace contentgen {

struct ContentHash::State {
  State() : xxh(XXH3_createState()) { XXH3_64bits_reset(xxh); }
  // A copy allocates a state of its own, since the destructor frees xxh and a shared pointer would
  // be freed twice.
  State(const State& other) : xxh(XXH3_createState()) { XXH3_copyState(xxh, other.xxh); }
  State& operator=(const State& other) {
    XXH3_copyState(xxh, other.xxh);
    return *this;
  }
  ~State() { XXH3_freeState(xxh); }
  XXH3_state_t* xxh;
};

ContentHash::ContentHash() : state_(std::make_unique<State>()) {}
ContentHash::~ContentHash() = default;
ContentHash::ContentHash(const ContentHash& other)
    : state_(std::make_unique<State>(*other.state_)) {}
ContentHash& ContentHash::operator=(const ContentHash& other) {
  *state_ = *other.state_;
  return *this;
}

ContentHash& ContentHash::Add(std::string_view text) {
  const std::uint64_t n = text.size();
  XXH3_64bits_update(state_->xxh, &n, sizeof n);
  XXH3_64bits_update(state_->xxh, text.data(), text.size());
  return *this;
}

ContentHash& ContentHash::Add(std::int64_t number) {
  XXH3_64bits_update(state_->xxh, &number, sizeof number);
  return *this;
}

ContentHash& ContentHash::AddFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Add("<missing " + file.string() + ">");
  Add("<file>");
  char buf[65536];
  // A short last read fails but still leaves bytes to hash: 70000 bytes come as 65536, then 4464
  // through gcount(), then 0, which ends the loop.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    XXH3_64bits_update(state_->xxh, buf, static_cast<std::size_t>(in.gcount()));
  }
  return *this;
}

std::string ContentHash::Hex() const {
  // Sixteen zero-padded digits and the terminator.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx",
                static_cast<unsigned long long>(XXH3_64bits_digest(state_->xxh)));
  return buf;
}

std::string ContentHash::OfFile(const std::filesystem::path& file) {
  return ContentHash().AddFile(file).Hex();
}

}  // namespace contentgen
