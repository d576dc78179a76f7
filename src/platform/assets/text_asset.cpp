/*
 * Takes over the given bytes unchanged and names the asset.
 */
#include "platform/assets/text_asset.h"

namespace engine {

TextAsset::TextAsset(std::string assetName, std::vector<std::uint8_t> bytes)
    : bytes_(std::move(bytes)) {
  name = std::move(assetName);
}

}  // namespace engine
