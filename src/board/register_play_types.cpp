// Registers the component types of the cubes, fields and board with the scene loader, and
// the cube's mesh "Kostka".
#include "board/kostka.h"
#include "board/kostka_mesh.h"
#include "board/plansza.h"
#include "board/pole.h"
#include "board/pole_dotyk.h"
#include "game/register_types.h"
#include "platform/core/type_info.h"
#include "platform/render/mesh.h"

void RegisterPlayTypes() {
  engine::RegisterType<Kostka>();
  engine::RegisterType<Pole>();
  engine::RegisterType<PoleDotyk>();
  engine::RegisterType<Plansza>();
  if (!engine::Mesh::Find("Kostka")) engine::Mesh::Register("Kostka", CreateKostkaMesh());
}
