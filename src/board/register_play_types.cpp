// Registers the component types of the cubes, fields and board with the scene loader, and
// the cube's mesh: an edge of 0.1 in the node's units, so that a cube at the content's
// scale of 10 times the board unit is one board unit wide.
#include "board/kostka.h"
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
  if (!engine::Mesh::Find("Kostka"))
    engine::Mesh::Register("Kostka", engine::Mesh::CreateCube(0.1f));
}
