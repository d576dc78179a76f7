// Registers the component types of this part of the game with the scene loader.
#include "game/register_types.h"

#include "board/tutorial_controller.h"
#include "platform/core/type_info.h"

void RegisterTutorialTypes() {
  engine::RegisterType<TutorialController>();
}
