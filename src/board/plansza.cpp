#include "board/plansza.h"

ENGINE_REGISTER(Plansza, engine::Component) {}
