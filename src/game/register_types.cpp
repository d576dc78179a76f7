#include "game/register_types.h"

#include "content/register_content_types.h"
#include "game/fps_counter.h"
#include "game/koroutyna.h"
#include "platform/audio/register_audio_types.h"
#include "platform/core/type_info.h"
#include "screens/register_screen_types.h"

void RegisterGameTypes() {
  // The engine's own component types that scenes of the game use.
  engine::RegisterAudioTypes();
  RegisterContentTypes();
  RegisterScreenTypes();
  engine::RegisterType<Koroutyna>();
  engine::RegisterType<fpsCounter>();
}
