#include "game/etap.h"

#include "content/panel_etap.h"
#include "content/panel_word.h"

ENGINE_REGISTER(Etap, engine::Component) {}

PanelWord* Etap::GetNexttWord() { return nullptr; }
void Etap::ZaliczAktualneZadanie() {}
bool Etap::CzyZaliczony() { return true; }
bool Etap::CzyUlozoneCokolwiek() { return false; }
void Etap::Aktywuj() {}
int Etap::IloscSlow() const { return 0; }
