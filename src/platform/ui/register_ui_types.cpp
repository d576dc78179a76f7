#include "platform/ui/register_ui_types.h"

#include <typeindex>

#include "platform/assets/resources.h"
#include "platform/core/type_info.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/font.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/state_machine_behaviour.h"
#include "platform/ui/text.h"

namespace engine {

void RegisterUiTypes() {
  Resources::RegisterType(typeid(Font), "Font", {".ttf", ".otf"},
                          [](const std::filesystem::path& file, std::string& error) {
                            return std::unique_ptr<Object>(Font::FromFile(file, error));
                          });
  RegisterType<RectTransform>();
  RegisterType<Canvas>();
  RegisterType<CanvasScaler>();
  RegisterType<CanvasGroup>();
  RegisterType<Graphic>();
  RegisterType<Image>();
  RegisterType<RawImage>();
  RegisterType<Text>();
  RegisterType<HorizontalLayoutGroup>();
  RegisterType<Button>();
  RegisterType<Slider>();
  RegisterType<EventSystem>();
  RegisterType<Animator>();
  RegisterType<StateMachineBehaviour>();
}

}  // namespace engine
