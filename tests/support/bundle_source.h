// Source folders of bundles for tests: pictures with chosen pixels, atlases, sounds,
// texts and a bundle list, built with the real bundle builder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/asset_bundle_builder.h"
#include "support/picture_file.h"

namespace test {

class BundleSource {
 public:
  explicit BundleSource(std::filesystem::path folder);

  const std::filesystem::path& folder() const { return folder_; }

  // A picture of one colour; `file` names it with its extension ("kot.png").
  BundleSource& Picture(const std::string& file, int width, int height, Rgba colour);
  // A picture whose left half is `left` and right half `right`, top row red: tells
  // orientation and rectangles apart.
  BundleSource& Halves(const std::string& file, int width, int height, Rgba left, Rgba right);
  // Sidecars describing a picture's sprite or atlas (the JSON body as written).
  BundleSource& SpriteSidecar(const std::string& pictureStem, const std::string& json);
  BundleSource& AtlasSidecar(const std::string& pictureStem, const std::string& json);
  BundleSource& Clip(const std::string& file, double seconds);
  BundleSource& Text(const std::string& file, const std::string& contents);
  BundleSource& BundleList(const std::vector<std::string>& bundles);

  // Builds `out` and its manifest; a failed build fails the test and returns an empty result.
  engine::AssetBundleBuilder::Result Build(const std::filesystem::path& out) const;

 private:
  std::filesystem::path folder_;
};

// Reads and writes whole files.
std::string ReadFileText(const std::filesystem::path& file);
void WriteFileText(const std::filesystem::path& file, const std::string& text);

}  // namespace test
