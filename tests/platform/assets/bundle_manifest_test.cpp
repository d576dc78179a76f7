#include "platform/assets/bundle_manifest.h"

#include <xxhash.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/assets/hash128.h"

namespace {

using engine::BundleManifest;
using engine::Hash128;

constexpr const char* kHash = "5f1c0a3e9d6b24c7a08e1f3b6c2d9e47";

TEST(Hash128Test, IsWrittenInTheCanonicalOrderOfXxh128) {
  const std::string data = "Tessaro";
  XXH128_canonical_t canonical;
  // The canonical form is big-endian with the high half first, so the expected text is the same on
  // every host byte order.
  XXH128_canonicalFromHash(&canonical, XXH3_128bits(data.data(), data.size()));
  std::string expected;
  for (unsigned char byte : canonical.digest) {
    // Two hex digits and the terminating zero.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    expected += hex;
  }
  const Hash128 hash = Hash128::Compute(data.data(), data.size());
  EXPECT_EQ(hash.ToString(), expected);
  EXPECT_EQ(Hash128::Parse(expected), hash);
}

struct ManifestCase {
  const char* name;
  std::string text;
  std::uint32_t crc;
  std::string hash;  // empty: the zero hash
};

class BundleManifestParseTest : public ::testing::TestWithParam<ManifestCase> {};

TEST_P(BundleManifestParseTest, ReadsLinesOneAndFiveAsTheGameDoes) {
  const ManifestCase& c = GetParam();
  const BundleManifest m = BundleManifest::Parse(c.text);
  EXPECT_EQ(m.crc, c.crc);
  EXPECT_EQ(m.hash, c.hash.empty() ? Hash128{} : Hash128::Parse(c.hash));
}

const std::string kHead = "ManifestFileVersion: 0\n";
const std::string kHashes = "Hashes:\n  AssetFileHash:\n    serializedVersion: 2\n";

// 4294967296 is one more than 32 bits can hold and reads as 0. In ShortHash and NoHashMarker the
// CRC of 9 is kept although the hash falls back to zero.
INSTANTIATE_TEST_SUITE_P(
    Lines, BundleManifestParseTest,
    ::testing::Values(
        ManifestCase{"Complete",
                     kHead + "CRC: 2174030611\n" + kHashes + "    Hash: " + kHash + "\n",
                     2174030611u, kHash},
        ManifestCase{"WindowsLineEnds",
                     "ManifestFileVersion: 0\r\nCRC: 17\r\nHashes:\r\n  AssetFileHash:\r\n"
                     "    serializedVersion: 2\r\n    Hash: " +
                         std::string(kHash) + "\r\n",
                     17u, kHash},
        ManifestCase{"UpperCaseHash",
                     kHead + "CRC: 1\n" + kHashes + "    Hash: 5F1C0A3E9D6B24C7A08E1F3B6C2D9E47\n",
                     1u, kHash},
        ManifestCase{"UnparsableCrc",
                     kHead + "CRC: twelve\n" + kHashes + "    Hash: " + kHash + "\n", 0u, kHash},
        ManifestCase{"CrcTooLarge", kHead + "CRC: 4294967296\n", 0u, ""},
        ManifestCase{"CrcOnTheWrongLine", "CRC: 5\n" + kHead, 0u, ""},
        ManifestCase{"ShortHash", kHead + "CRC: 9\n" + kHashes + "    Hash: 5f1c\n", 9u, ""},
        ManifestCase{"NoHashMarker", kHead + "CRC: 9\n" + kHashes + "    Hush: " + kHash + "\n", 9u,
                     ""},
        ManifestCase{"TooFewLines", kHead + "CRC: 9\n", 9u, ""}, ManifestCase{"Empty", "", 0u, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BundleManifestTest, WritesTheLayoutTheGameReads) {
  BundleManifest m;
  // Above 2147483647, the largest signed 32-bit value, so writing or reading the number as signed
  // would show.
  m.crc = 3000000000u;
  m.hash = Hash128::Parse(kHash);
  m.assets = {"kot", "pies"};
  const std::string text = m.ToText();
  const auto lines = BundleManifest::Lines(text);
  // Must stop the test when the list is short, because the lines are indexed next.
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[0], "ManifestFileVersion: 0");
  EXPECT_EQ(lines[1], "CRC: 3000000000");
  EXPECT_EQ(lines[2], "Hashes:");
  EXPECT_EQ(lines[3], "  AssetFileHash:");
  EXPECT_EQ(lines[4], "    serializedVersion: 2");
  EXPECT_EQ(lines[5], std::string("    Hash: ") + kHash);
  const BundleManifest back = BundleManifest::Parse(text);
  EXPECT_EQ(back.crc, m.crc);
  EXPECT_EQ(back.hash, m.hash);
  EXPECT_EQ(back.assets, m.assets);
}

}  // namespace
