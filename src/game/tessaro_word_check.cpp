#include "game/tessaro.h"

void Tessaro::Sprawdz() {}
engine::Routine Tessaro::Sukces() { co_return; }
void Tessaro::UlozSam() {}
