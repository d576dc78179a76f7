#include "board/pole.h"

ENGINE_REGISTER(Pole, engine::Component) {}
