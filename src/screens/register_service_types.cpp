// Registers the component types of this part of the game with the scene loader.
#include "game/register_types.h"

#include "screens/log_controller.h"
#include "screens/log_kwb.h"
#include "platform/core/type_info.h"

void RegisterServiceTypes() {
  engine::RegisterType<LogController>();
  engine::RegisterType<LogKWB>();
}
