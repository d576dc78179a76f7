/*
 * Registers VideoPlayer with the type registry when RegisterVideoTypes is called.
 */
#include "platform/video/register_video_types.h"

#include "platform/core/type_info.h"
#include "platform/video/video_player.h"

namespace engine {

void RegisterVideoTypes() { RegisterType<VideoPlayer>(); }

}  // namespace engine
