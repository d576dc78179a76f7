#include "game/etap.h"
#include "game/tessaro.h"

engine::Routine Tessaro::NowyEtap(engine::Ref<Etap>) { co_return; }
void Tessaro::NastepneZadanie() {}
void Tessaro::EtapUkonczony() {}
void Tessaro::RewardedVideoStart() {}
void Tessaro::RewardedVideoFinished() {}
void Tessaro::OdblokujKolejnyEtap() {}
Etap* Tessaro::PoprzedniEtap() { return nullptr; }
void Tessaro::ShowMyAd() {}
