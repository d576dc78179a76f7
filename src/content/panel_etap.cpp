#include "content/panel_etap.h"

#include "content/panel_word.h"

ENGINE_REGISTER(PanelEtap, engine::Component) {}
