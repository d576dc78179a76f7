// Registers the component types of sharing and diagnostics with the scene loader.
#include "game/register_types.h"

#include "content/asset_bundle_manager.h"
#include "game/tessaro.h"
#include "platform/core/type_info.h"
#include "platform/video/video_player.h"
#include "screens/button_click.h"
#include "screens/button_debug_mode.h"
#include "screens/gui_share.h"
#include "screens/log_controller.h"
#include "screens/log_kwb.h"
#include "screens/screenshots_kwb.h"
#include "screens/share_controller.h"

void RegisterServiceTypes() {
  engine::RegisterType<LogController>();
  engine::RegisterType<LogKWB>();
  engine::RegisterType<ButtonDebugMode>();
  engine::RegisterType<ButtonClick>();
  engine::RegisterType<GUI_Share>();
  engine::RegisterType<ShareController>();
  engine::RegisterType<ScreenshotsKWB>();
  // The advert's video is named by the language text "urlVideoAd" as a file of the content
  // server; the address is made when the video is prepared, so a server set later counts.
  engine::VideoPlayer::SetUrlResolver([](const std::string& name) {
    const std::string base = Tessaro::myServerAndroid.empty()
                                 ? AssetBundleManager::MyServerAndroid()
                                 : Tessaro::myServerAndroid;
    return AssetBundleManager::Combine(base, name);
  });
}
