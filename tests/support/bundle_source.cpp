/*
 * Fills one folder with the input files of an asset bundle and then runs the builder on it. The
 * chained calls write to disk at once and return the same object, so a test can end the chain with
 * Build, which works on whatever the folder holds at that moment. A picture, tone or build that
 * fails is recorded with EXPECT, so the test is marked as failed but the chain goes on.
 */
#include "support/bundle_source.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "support/tone_file.h"

namespace test {

namespace fs = std::filesystem;

BundleSource::BundleSource(fs::path folder) : folder_(std::move(folder)) {
  fs::create_directories(folder_);
}

BundleSource& BundleSource::Picture(const std::string& file, int width, int height, Rgba colour) {
  std::string error;
  EXPECT_TRUE(WritePng(
      folder_ / file, width, height, [&](int, int) { return colour; }, &error))
      << error;
  return *this;
}

BundleSource& BundleSource::Halves(const std::string& file, int width, int height, Rgba left,
                                   Rgba right) {
  std::string error;
  EXPECT_TRUE(WritePng(
      folder_ / file, width, height,
      [&](int x, int y) -> Rgba {
        // The red row wins over both halves, so a picture one pixel high is all red. With width 5,
        // width / 2 is 2: columns 0 and 1 take `left`, columns 2 to 4 take `right`.
        if (y == 0) return {255, 0, 0, 255};
        return x < width / 2 ? left : right;
      },
      &error))
      << error;
  return *this;
}

BundleSource& BundleSource::SpriteSidecar(const std::string& pictureStem, const std::string& json) {
  WriteFileText(folder_ / (pictureStem + ".sprite.json"), json);
  return *this;
}

BundleSource& BundleSource::AtlasSidecar(const std::string& pictureStem, const std::string& json) {
  WriteFileText(folder_ / (pictureStem + ".atlas.json"), json);
  return *this;
}

BundleSource& BundleSource::Clip(const std::string& file, double seconds) {
  Tone tone;
  tone.seconds = seconds;
  // The extension picks the encoding: exactly ".ogg" gives Ogg Vorbis, anything else a WAV.
  tone.ogg = fs::path(file).extension() == ".ogg";
  std::string error;
  EXPECT_TRUE(WriteTone(folder_ / file, tone, &error)) << error;
  return *this;
}

BundleSource& BundleSource::Text(const std::string& file, const std::string& contents) {
  WriteFileText(folder_ / file, contents);
  return *this;
}

BundleSource& BundleSource::BundleList(const std::vector<std::string>& bundles) {
  std::string json = "{\"bundles\": [";
  // Names a and b give {"bundles": ["a", "b"]}, and an empty list gives an empty array. Names go
  // in without JSON escaping, so they must not hold quotes or backslashes.
  for (std::size_t i = 0; i < bundles.size(); ++i) json += (i ? ", \"" : "\"") + bundles[i] + "\"";
  WriteFileText(folder_ / "AssetBundleManifest.json", json + "]}");
  return *this;
}

engine::AssetBundleBuilder::Result BundleSource::Build(const fs::path& out) const {
  std::string error;
  fs::create_directories(out.parent_path());
  auto result = engine::AssetBundleBuilder::BuildFromFolder(folder_, out, error);
  EXPECT_TRUE(result.has_value()) << error;
  return result.value_or(engine::AssetBundleBuilder::Result{});
}

std::string ReadFileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace test
