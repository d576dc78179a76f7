// Registers the component types of the stage menu, the swipe and the scene effects with
// the scene loader.
#include "game/register_types.h"

#include "board/camera_rotator_kwb.h"
#include "board/distance_hider.h"
#include "board/drag_ui.h"
#include "board/fire_filies.h"
#include "board/fire_fly_dead.h"
#include "board/gui_game.h"
#include "board/gwiazdki.h"
#include "board/hue_rotator.h"
#include "board/kostka_menu.h"
#include "board/obraz.h"
#include "board/touch_controller.h"
#include "board/trigger.h"
#include "platform/core/type_info.h"

// Must run before a scene that names one of these types is loaded. RegisterType takes the class
// itself, so a new type needs its header included above as well as a line here.
void RegisterMenuTypes() {
  engine::RegisterType<KostkaMenu>();
  engine::RegisterType<Obraz>();
  engine::RegisterType<TouchController>();
  engine::RegisterType<CameraRotatorKWB>();
  engine::RegisterType<DragUI>();
  // TouchController's registered gwiazdki field refers to this type.
  engine::RegisterType<Gwiazdki>();
  engine::RegisterType<HueRotator>();
  // Plansza's registered fireFlies field refers to this type, so a scene that fills it needs both
  // registered.
  engine::RegisterType<FireFilies>();
  engine::RegisterType<GUI_Game>();
  engine::RegisterType<FireFlyDead>();
  engine::RegisterType<DistanceHider>();
  engine::RegisterType<Trigger>();
}
