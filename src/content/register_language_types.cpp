// Registers the component types of this part of the game with the scene loader.
#include "content/gui_lang.h"
#include "content/gui_loader.h"
#include "content/language_controller.h"
#include "content/panel_etap.h"
#include "content/panel_word.h"
#include "game/register_types.h"
#include "platform/core/type_info.h"

void RegisterLanguageTypes() {
  engine::RegisterType<LanguageController>();
  engine::RegisterType<PanelEtap>();
  engine::RegisterType<PanelWord>();
  engine::RegisterType<GUI_Lang>();
  engine::RegisterType<GUI_Loader>();
}
