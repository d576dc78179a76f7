// A 64-bit fingerprint (XXH3) of everything one generator step reads: its settings, the
// bytes of its input files and the versions of the tools it runs. A step whose
// fingerprint is unchanged and whose outputs exist is not run again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace contentgen {

class ContentHash {
 public:
  ContentHash();
  ~ContentHash();
  ContentHash(const ContentHash& other);
  ContentHash& operator=(const ContentHash& other);

  // Each piece is length-prefixed, so ("ab", "c") and ("a", "bc") differ.
  ContentHash& Add(std::string_view text);
  ContentHash& Add(std::int64_t number);
  // The file's bytes; a missing file adds a marker of its own.
  ContentHash& AddFile(const std::filesystem::path& file);

  std::string Hex() const;
  static std::string OfFile(const std::filesystem::path& file);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace contentgen
