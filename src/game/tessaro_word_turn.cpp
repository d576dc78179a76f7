#include "board/kostka.h"
#include "game/tessaro.h"

void Tessaro::NowyWyraz() {}
engine::Routine Tessaro::NowyWyrazCor() { co_return; }
Kostka* Tessaro::NowaKostka(std::string, engine::Vector3, Etap*) { return nullptr; }
void Tessaro::WyczyscPlansze() {}
void Tessaro::Lektor(std::string_view) {}
float Tessaro::DlugoscFrazy() { return 0; }
void Tessaro::NextWord() {}
