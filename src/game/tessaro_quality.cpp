#include "game/tessaro.h"

engine::Routine Tessaro::TestujWydajnoscFPS() { co_return; }
void Tessaro::UstawJakosc(int) {}
