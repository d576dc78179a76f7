#include "game/register_types.h"

#include "game/fps_counter.h"
#include "game/koroutyna.h"
#include "platform/core/type_info.h"

void RegisterGameTypes() {
  engine::RegisterType<Koroutyna>();
  engine::RegisterType<fpsCounter>();
}
