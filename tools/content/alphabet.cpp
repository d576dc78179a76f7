/*
 * Builds an alphabet from two UTF-8 strings, one of capitals and one of small letters, and changes
 * case by the resulting pairs. FromStrings refuses strings that do not pair up before it hands an
 * object out, so a position found in one string is valid in the other, which both case conversions
 * rely on. A conversion looks in the pairs first and uses ASCII arithmetic only for characters
 * outside them.
 */
#include "alphabet.h"

#include "utf8.h"

namespace contentgen {

namespace {

bool IsAsciiLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

// Characters that can never be letters of an alphabet: controls, spaces, ASCII digits and
// punctuation, the separators of the content's string forms.
bool CannotBeLetter(char32_t c) {
  if (c < 0x80) return !IsAsciiLetter(c);
  return c == 0xA0 || (c >= 0x2000 && c <= 0x206F) || c == 0xFFFD;
}

}  // namespace

std::optional<Alphabet> Alphabet::FromStrings(std::string_view capitals, std::string_view smalls,
                                              std::string& error) {
  bool validCaps = true, validSmalls = true;
  Alphabet a;
  a.capitals_ = Utf8::Decode(capitals, &validCaps);
  a.smalls_ = Utf8::Decode(smalls, &validSmalls);
  if (!validCaps || !validSmalls) {
    error = "not valid UTF-8";
    return std::nullopt;
  }
  if (a.capitals_.empty()) {
    error = "the alphabet is empty";
    return std::nullopt;
  }
  if (a.capitals_.size() != a.smalls_.size()) {
    error = "capital_letters has " + std::to_string(a.capitals_.size()) +
            " letters and small_letters " + std::to_string(a.smalls_.size()) +
            "; they must pair up letter by letter";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < a.capitals_.size(); ++i) {
    const char32_t c = a.capitals_[i], s = a.smalls_[i];
    for (char32_t x : {c, s}) {
      if (CannotBeLetter(x)) {
        error = "'" + Utf8::Encode(x) + "' (" + Utf8::Describe(x) + ") is not a letter";
        return std::nullopt;
      }
    }
    // An ASCII letter on either side demands the exact ASCII pair: A with a passes, while a with
    // A, A with ą and İ with i are refused.
    if ((IsAsciiLetter(c) || IsAsciiLetter(s)) &&
        !(c >= U'A' && c <= U'Z' && s == c + (U'a' - U'A'))) {
      error = "letter " + std::to_string(i + 1) + ": '" + Utf8::Encode(c) + "' is paired with '" +
              Utf8::Encode(s) + "'";
      return std::nullopt;
    }
    if (c == s) {
      error = "letter " + std::to_string(i + 1) + ": '" + Utf8::Encode(c) +
              "' is its own capital; capital and small letter must differ";
      return std::nullopt;
    }
    // find gives the first position, so a capital at positions 0 and 5 gives 0 when i is 5 and
    // fails. The cross lookups keep a character from being a capital in one pair and a small
    // letter in another.
    if (a.capitals_.find(c) != i || a.smalls_.find(s) != i ||
        a.smalls_.find(c) != std::u32string::npos || a.capitals_.find(s) != std::u32string::npos) {
      error = "'" + Utf8::Encode(a.capitals_.find(c) != i ? c : s) + "' appears twice";
      return std::nullopt;
    }
  }
  return a;
}

// An alphabet may leave out q; it is then not among the pairs and still becomes Q through the
// ASCII step.
char32_t Alphabet::ToUpper(char32_t c) const {
  const auto i = smalls_.find(c);
  if (i != std::u32string::npos) return capitals_[i];
  if (c >= U'a' && c <= U'z') return c - (U'a' - U'A');
  return c;
}

char32_t Alphabet::ToLower(char32_t c) const {
  const auto i = capitals_.find(c);
  if (i != std::u32string::npos) return smalls_[i];
  if (c >= U'A' && c <= U'Z') return c + (U'a' - U'A');
  return c;
}

// One character gives one character, so the text keeps its length.
std::u32string Alphabet::ToUpper(std::u32string_view text) const {
  std::u32string out(text);
  for (char32_t& c : out) c = ToUpper(c);
  return out;
}

std::u32string Alphabet::ToLower(std::u32string_view text) const {
  std::u32string out(text);
  for (char32_t& c : out) c = ToLower(c);
  return out;
}

}  // namespace contentgen
