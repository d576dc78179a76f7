/*
 * Registers the three component types of the content code with the engine, one call for each type.
 */
#include "content/register_content_types.h"

#include "content/asset_bundle_manager.h"
#include "content/audio_manager.h"
#include "content/lang_shop_settings.h"
#include "platform/core/type_info.h"

void RegisterContentTypes() {
  engine::RegisterType<AudioManager>();
  engine::RegisterType<AssetBundleManager>();
  engine::RegisterType<LangShopSettings>();
}
