#include "board/fire_filies.h"

ENGINE_REGISTER(FireFilies, engine::Component) {}
