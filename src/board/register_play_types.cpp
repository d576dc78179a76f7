// Registers the component types of this part of the game with the scene loader.
#include "game/register_types.h"

#include "board/kostka.h"
#include "board/plansza.h"
#include "board/pole.h"
#include "platform/core/type_info.h"

void RegisterPlayTypes() {
  engine::RegisterType<Kostka>();
  engine::RegisterType<Pole>();
  engine::RegisterType<Plansza>();
}
