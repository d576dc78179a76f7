#include "board/gwiazdki.h"

ENGINE_REGISTER(Gwiazdki, engine::Component) {}

void Gwiazdki::Burst(float, float) {}
