#include "content/panel_word.h"

ENGINE_REGISTER(PanelWord, engine::Component) {}
