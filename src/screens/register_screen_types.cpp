#include "screens/register_screen_types.h"

#include "platform/core/type_info.h"
#include "screens/ads_controller.h"
#include "screens/ads_network.h"
#include "screens/analytics_controller.h"

void RegisterScreenTypes() {
  engine::RegisterType<AdsController>();
  engine::RegisterType<AdsNetwork>();
  engine::RegisterType<AnalyticsController>();
}
