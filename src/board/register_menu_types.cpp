// Registers the component types of this part of the game with the scene loader.
#include "game/register_types.h"

#include "board/fire_filies.h"
#include "board/gwiazdki.h"
#include "board/hue_rotator.h"
#include "board/kostka_menu.h"
#include "platform/core/type_info.h"

void RegisterMenuTypes() {
  engine::RegisterType<KostkaMenu>();
  engine::RegisterType<Gwiazdki>();
  engine::RegisterType<HueRotator>();
  engine::RegisterType<FireFilies>();
}
