#include "board/kostka_menu.h"

ENGINE_REGISTER(KostkaMenu, engine::Component) {}
