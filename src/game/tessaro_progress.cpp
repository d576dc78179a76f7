#include "game/tessaro.h"

void Tessaro::ZapiszStanGry() {}
void Tessaro::WczytajStanGry() {}
void Tessaro::RestartGame() {}
void Tessaro::ZaliczWszystko() {}
void Tessaro::ReloadGame() {}
