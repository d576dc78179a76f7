// The asset "AssetBundleManifest" of the bundle "AssetBundles": the names of the bundles
// that belong together, which the manifest mode of the bundle manager downloads in turn.
#pragma once

#include <string>
#include <vector>

#include "platform/core/object.h"

namespace engine {

class AssetBundleManifest : public Object {
 public:
  explicit AssetBundleManifest(std::vector<std::string> bundles);

  const std::vector<std::string>& GetAllAssetBundles() const { return bundles_; }

 private:
  std::vector<std::string> bundles_;
};

}  // namespace engine
