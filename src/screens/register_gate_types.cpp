// Registers the component types of this part of the game with the scene loader.
#include "game/register_types.h"
#include "platform/core/type_info.h"
#include "screens/gui_my_ad.h"
#include "screens/gui_parental_gate.h"
#include "screens/parental_gate_button.h"

void RegisterGateTypes() {
  engine::RegisterType<GUI_ParentalGate>();
  engine::RegisterType<ParentalGateButton>();
  engine::RegisterType<GUI_MyAd>();
}
