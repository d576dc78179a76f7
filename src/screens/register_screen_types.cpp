/*
 * One call registers the component types of the adverts, analytics and interface screens with the
 * engine, keeping no state here.
 */
#include "screens/register_screen_types.h"

#include "platform/core/type_info.h"
#include "screens/ads_controller.h"
#include "screens/ads_network.h"
#include "screens/analytics_controller.h"
#include "screens/gui_about.h"
#include "screens/gui_logo.h"
#include "screens/gui_menu.h"
#include "screens/gui_options.h"
#include "screens/gui_plansza.h"
#include "screens/gui_restart.h"
#include "screens/gui_score.h"
#include "screens/guis.h"

// A new component type needs its own line here; the gate, sharing and log types go through
// RegisterGateTypes and RegisterServiceTypes instead.
void RegisterScreenTypes() {
  engine::RegisterType<AdsController>();
  engine::RegisterType<AdsNetwork>();
  engine::RegisterType<AnalyticsController>();
  engine::RegisterType<GUIplansza>();
  engine::RegisterType<GUI_Score>();
  engine::RegisterType<GUIs>();
  engine::RegisterType<GUI_About>();
  engine::RegisterType<GUI_Logo>();
  engine::RegisterType<GUI_Menu>();
  engine::RegisterType<GUI_Options>();
  engine::RegisterType<GUI_Restart>();
}
