// Registers the component types of this part of the game with the scene loader.
#include "game/register_types.h"
#include "platform/core/type_info.h"

void RegisterGateTypes() {}
