// A language's alphabet: its capital and small letters, paired position by position
// (the n-th capital is the capital of the n-th small letter). The pairs are the case
// rules of the language, so Polish Ł lowers to ł and German ẞ to ß without any locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace contentgen {

class Alphabet {
 public:
  // Nothing, with `error` saying why, when the two strings do not pair up: different
  // lengths, a repeated letter, a space or a character that is no letter, or an ASCII
  // letter paired with something other than its own other case.
  static std::optional<Alphabet> FromStrings(std::string_view capitals, std::string_view smalls,
                                             std::string& error);

  const std::u32string& capitals() const { return capitals_; }
  const std::u32string& smalls() const { return smalls_; }
  bool HasCapital(char32_t c) const { return capitals_.find(c) != std::u32string::npos; }
  bool HasSmall(char32_t c) const { return smalls_.find(c) != std::u32string::npos; }
  bool Has(char32_t c) const { return HasCapital(c) || HasSmall(c); }

  // By the pairs; outside them ASCII letters change case and anything else stays.
  char32_t ToUpper(char32_t c) const;
  char32_t ToLower(char32_t c) const;
  std::u32string ToUpper(std::u32string_view text) const;
  std::u32string ToLower(std::u32string_view text) const;

 private:
  std::u32string capitals_;
  std::u32string smalls_;
};

}  // namespace contentgen
