/*
 * Writes and reads a small line-based text with a bundle's CRC, hash and asset names. Parse looks
 * for the CRC on the second line and the hash on the sixth, where ToText puts them, so a line
 * added or moved in ToText must be followed in Parse. The asset list is found by its heading
 * instead.
 */
#include "platform/assets/bundle_manifest.h"

#include <charconv>

namespace engine {

namespace {
std::string_view Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}
}  // namespace

std::string BundleManifest::ToText() const {
  std::string text;
  text += "ManifestFileVersion: 0\n";
  text += "CRC: " + std::to_string(crc) + "\n";
  text += "Hashes:\n";
  text += "  AssetFileHash:\n";
  text += "    serializedVersion: 2\n";
  text += "    Hash: " + hash.ToString() + "\n";
  text += "Assets:\n";
  for (const std::string& a : assets) text += "- " + a + "\n";
  return text;
}

// The views point into `text`, which must outlive them. A final newline yields one more, empty
// line: "a\n" gives "a" and "".
std::vector<std::string_view> BundleManifest::Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::uint32_t BundleManifest::ParseCrc(std::string_view line) {
  if (line.size() < 5) return 0;
  // Skips "CRC:" and the space after it, so "CRC: 123" leaves "123".
  std::string_view value = Trim(line.substr(5));
  std::uint32_t crc = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), crc);
  // The whole value must be a number that fits 32 bits: "12x" and 4294967296 both give 0, the same
  // as a written 0.
  if (error != std::errc() || end != value.data() + value.size()) return 0;
  return crc;
}

Hash128 BundleManifest::ParseHash(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  return Hash128::Parse(Trim(line.substr(colon + 1)));
}

BundleManifest BundleManifest::Parse(std::string_view text) {
  BundleManifest manifest;
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.size() > 1 && lines[1].find("CRC:") != std::string_view::npos)
    manifest.crc = ParseCrc(lines[1]);
  if (lines.size() > 5 && lines[5].find("Hash:") != std::string_view::npos)
    manifest.hash = ParseHash(lines[5]);
  bool inAssets = false;
  for (std::string_view line : lines) {
    std::string_view trimmed = Trim(line);
    if (trimmed == "Assets:") {
      inAssets = true;
    } else if (inAssets && trimmed.starts_with("- ")) {
      manifest.assets.emplace_back(trimmed.substr(2));
    } else if (inAssets && !trimmed.empty()) {
      // Another non-empty line ends the list; blank lines between the names do not.
      inAssets = false;
    }
  }
  return manifest;
}

}  // namespace engine
