// Reading out a word the stage menu shows in cubes; see zadanie.h.
#include "game/zadanie.h"

#include "game/tessaro.h"
#include "platform/core/node.h"
#include "platform/tween/tween.h"

ENGINE_REGISTER(Zadanie, engine::Component) {
  ENGINE_FIELD(wyrazKey);
  ENGINE_FIELD(ulozone);
  ENGINE_FIELD(jestCzytaneUlozone);
  ENGINE_FIELD(ramka);
  ENGINE_METHOD(Przeczytaj);
  ENGINE_METHOD(KoniecCzytania);
  ENGINE_METHOD(RamkaHide);
}

void Zadanie::Przeczytaj() {
  // Calls made while a reading is running do nothing; RamkaHide clears the flag.
  if (jestCzytaneUlozone) return;
  jestCzytaneUlozone = true;
  Tessaro* tessaro = Tessaro::instance();
  if (tessaro) tessaro->Lektor(wyrazKey);
  const float wInMenu = tessaro ? tessaro->wInMenu : 1;

  // Only cubes advance d, so the frame's place among the children does not matter. With three
  // cubes the turns start at 0, 0.1 and 0.2 s and the last ends at 0.8 s, just when KoniecCzytania
  // (0.3 + 0.5) shrinks the frame; RamkaHide follows at 1.2 s, as the 0.4 s shrink ends.
  float d = 0;
  if (engine::Node* word = ulozone.get()) {
    for (const auto& child : word->children()) {
      engine::Node* n = child.get();
      if (n->CompareTag("ramka")) {
        ramka = n;
        // Zeroed before activation, so the frame does not flash at its old size.
        n->SetLocalScale(engine::Vector3(0));
        n->SetActive(true);
        engine::Tween::Scale(n, engine::Vector3(wInMenu), kRamkaShow).SetEase(engine::Ease::Spring);
      } else {
        engine::Tween::RotateY(n, n->localEulerAngles().y - 90, kKostkaTurn)
            .SetEase(engine::Ease::Spring)
            .SetDelay(d);
        d += kKostkaGap;
      }
    }
  }
  Invoke("KoniecCzytania", d + kKoniecAfter);
  Invoke("RamkaHide", d + kHideAfter);
}

void Zadanie::KoniecCzytania() {
  if (engine::Node* frame = ramka.get())
    engine::Tween::Scale(frame, engine::Vector3(0), kRamkaShow).SetEase(engine::Ease::InBack);
}

void Zadanie::RamkaHide() {
  if (engine::Node* frame = ramka.get()) frame->SetActive(false);
  // Cleared even without a frame, or the word could not be read again.
  jestCzytaneUlozone = false;
}
