#include "content/register_content_types.h"

#include "content/audio_manager.h"
#include "platform/core/type_info.h"

void RegisterContentTypes() {
  engine::RegisterType<AudioManager>();
}
