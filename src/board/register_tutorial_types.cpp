// Registers the component types of this part of the game with the scene loader.
#include "board/behavior_tutorial2.h"
#include "board/gui_tutorial1.h"
#include "board/tutorial.h"
#include "board/tutorial_controller.h"
#include "board/tutorial_kostka_menu.h"
#include "board/tutorial_kostka_na_planszy.h"
#include "board/tutorial_pole_podpowiedz.h"
#include "board/tutorial_touch_controller.h"
#include "game/register_types.h"
#include "platform/core/type_info.h"

// Must run before a scene that uses these types is loaded; a new tutorial component needs its
// include above and a line here.
void RegisterTutorialTypes() {
  engine::RegisterType<TutorialController>();
  engine::RegisterType<Tutorial>();
  engine::RegisterType<TutorialTouchController>();
  engine::RegisterType<TutorialKostkaMenu>();
  engine::RegisterType<TutorialKostkaNaPlanszy>();
  engine::RegisterType<TutorialPolePodpowiedz>();
  // Tutorial::Awake looks for this component on the "Tutorial1" overlay; without it a tutorial has
  // no hand to show.
  engine::RegisterType<GUI_Tutorial1>();
  engine::RegisterType<BehaviorTutorial2>();
}
