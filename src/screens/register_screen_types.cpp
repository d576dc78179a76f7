#include "screens/register_screen_types.h"

#include "platform/core/type_info.h"
#include "screens/ads_controller.h"
#include "screens/ads_network.h"
#include "screens/analytics_controller.h"
#include "screens/gui_plansza.h"
#include "screens/gui_score.h"
#include "screens/guis.h"

void RegisterScreenTypes() {
  engine::RegisterType<AdsController>();
  engine::RegisterType<AdsNetwork>();
  engine::RegisterType<AnalyticsController>();
  engine::RegisterType<GUIplansza>();
  engine::RegisterType<GUI_Score>();
  engine::RegisterType<GUIs>();
}
