/*
 * Gathers the registration of component types, from the engine parts and from the parts of the
 * game, into one call. Most of the work is handed to one function per part, and each of those
 * registers its own types. A new component type has to be registered in one of them, or here,
 * before a scene file can name it.
 */
#include "game/register_types.h"

#include "board/register_board_types.h"
#include "content/register_content_types.h"
#include "game/fps_counter.h"
#include "game/koroutyna.h"
#include "platform/audio/register_audio_types.h"
#include "platform/core/type_info.h"
#include "platform/gesture/register_gesture_types.h"
#include "platform/physics/register_physics_types.h"
#include "platform/render/register_render_types.h"
#include "platform/ui/register_ui_types.h"
#include "platform/video/register_video_types.h"
#include "screens/register_screen_types.h"

void RegisterGameTypes() {
  // The engine's own component types that scenes of the game use.
  engine::RegisterAudioTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterGestureTypes();
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  engine::RegisterVideoTypes();
  RegisterBoardTypes();
  RegisterContentTypes();
  RegisterScreenTypes();
  // These two types are registered directly, not through a function of their part.
  engine::RegisterType<Koroutyna>();
  engine::RegisterType<fpsCounter>();
  RegisterControllerTypes();
  RegisterPlayTypes();
  RegisterMenuTypes();
  RegisterLanguageTypes();
  RegisterTutorialTypes();
  RegisterGateTypes();
  RegisterServiceTypes();
}
