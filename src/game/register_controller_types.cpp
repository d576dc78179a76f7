// Registers the component types of this part of the game with the scene loader.
#include "game/etap.h"
#include "game/register_types.h"
#include "game/tessaro.h"
#include "game/zadanie.h"
#include "platform/core/type_info.h"

void RegisterControllerTypes() {
  engine::RegisterType<Tessaro>();
  engine::RegisterType<Etap>();
  engine::RegisterType<Zadanie>();
}
