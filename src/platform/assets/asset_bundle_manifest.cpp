/*
 * Stores the list of bundle names and gives the asset its fixed name.
 */
#include "platform/assets/asset_bundle_manifest.h"

namespace engine {

AssetBundleManifest::AssetBundleManifest(std::vector<std::string> bundles)
    : bundles_(std::move(bundles)) {
  name = "AssetBundleManifest";
}

}  // namespace engine
