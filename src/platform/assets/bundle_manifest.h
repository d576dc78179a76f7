// The text manifest written next to every bundle file ("<bundle>.manifest"). The game
// reads two of its lines (counted from 0 at '\n'): line 1 "CRC: <decimal CRC-32 of the
// bundle file>" and line 5 "    Hash: <32 hex digits, XXH128 of the bundle file>".
//
//   0 ManifestFileVersion: 0
//   1 CRC: 2174030611
//   2 Hashes:
//   3   AssetFileHash:
//   4     serializedVersion: 2
//   5     Hash: 5f1c0a3e9d6b24c7a08e1f3b6c2d9e47
//   6 Assets:
//   7 - kot
//     ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/hash128.h"

namespace engine {

class BundleManifest {
 public:
  std::uint32_t crc = 0;
  Hash128 hash;
  std::vector<std::string> assets;  // asset names, in the bundle's order

  std::string ToText() const;
  // Reads the lines as the game does: a line without its marker gives 0 (or the zero
  // hash), an unparsable CRC gives 0; the asset list is what follows "Assets:".
  static BundleManifest Parse(std::string_view text);

  // The value of a "CRC:" line: the text after its first five characters, as a decimal
  // 32-bit number, 0 when it is not one.
  static std::uint32_t ParseCrc(std::string_view line);
  // The value of a "Hash:" line: the text after its first ':', trimmed, as 32 hex digits.
  static Hash128 ParseHash(std::string_view line);
  // The text split at '\n' (a "\r" before it stays with the line).
  static std::vector<std::string_view> Lines(std::string_view text);
};

}  // namespace engine
