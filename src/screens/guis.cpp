/*
 * Finds screens by name and switches them on and off. Awake collects the child screens, registers
 * each one and hides them all; after that, calls by name go through Lookup, which compares hashes
 * in hashNames and returns the screen at the same index in guis. The two lists must therefore keep
 * the same order and length.
 */
#include "screens/guis.h"

#include <algorithm>

#include "platform/assets/resources.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"

ENGINE_REGISTER(GUIs, engine::Component) {
  ENGINE_FIELD(guis);
  ENGINE_FIELD(hashNames);
  ENGINE_METHOD(TurnOffAll);
  ENGINE_METHOD(TurnOffAllFade);
}

GUIs* GUIs::instance() {
  static engine::SingletonRef<GUIs> ref;
  return ref.Get();
}

// The same FNV-1a 32 as the resource tables, so a screen's name hashes alike everywhere.
std::int32_t GUIs::Hash(std::string_view name) { return engine::NameHash(name); }

void GUIs::Awake() {
  for (const auto& child : node()->children()) {
    GUIplansza* screen = child->GetComponent<GUIplansza>();
    if (!screen) continue;
    // The list may already hold screens when Awake runs; those keep their place and only missing
    // children are appended.
    if (std::find(guis.begin(), guis.end(), screen) != guis.end()) continue;
    guis.emplace_back(screen);
  }
  hashNames.clear();
  for (const auto& screen : guis) {
    if (screen) screen->RegisterScreen();
    // A lost entry keeps its place so the two lists stay parallel; its hash matches no
    // name it could be asked for in practice, and Lookup skips it anyway.
    hashNames.push_back(screen ? screen->hashName : 0);
  }
  // Comes after registration because SetAlpha needs the canvas group that RegisterScreen looks up.
  TurnOffAll();
}

GUIplansza* GUIs::Lookup(std::string_view n, const engine::Object* context) {
  const std::int32_t h = Hash(n);
  // The shorter length bounds the loop, so a call made while the lists differ in size stays within
  // both.
  const std::size_t count = std::min(guis.size(), hashNames.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (hashNames[i] != h) continue;
    if (GUIplansza* screen = guis[i].get()) return screen;
    break;
  }
  engine::Debug::LogError("Nie znaleziono gui o nazwie " + std::string(n), context);
  return nullptr;
}

// Returns the screen whenever the name is known, even if nothing changed. A returned screen need
// not be active: the parental gate can switch itself off while being enabled. Only Fade uses
// `duration`; zooms take ZoomDuration.
GUIplansza* GUIs::SetActiveGUI(std::string_view n, bool czy, Transition effect, float duration) {
  GUIplansza* screen = Lookup(n, node());
  if (!screen) return nullptr;
  engine::Node* screenNode = screen->node();
  if (czy) {
    // Activating first lets the screen's own enable behaviour run before its transition.
    screenNode->SetActive(true);
    // Ends a transition still running and restores the full scale before the new one starts.
    screen->StopAllFades();
    switch (effect) {
      case Transition::Zoom:
        screen->ZoomIn();
        break;
      case Transition::Cut:
        screen->CutIn();
        break;
      case Transition::Fade:
        screen->FadeIn(duration);
        break;
    }
  } else if (screenNode->activeSelf()) {
    screen->StopAllFades();
    switch (effect) {
      case Transition::Zoom:
        screen->ZoomOut();
        break;
      case Transition::Cut:
        screen->CutOut();
        break;
      case Transition::Fade:
        screen->FadeOut(duration);
        break;
    }
  }
  return screen;
}

void GUIs::TurnOffAll() {
  for (const auto& screen : guis) {
    if (!screen) continue;
    // Applied to inactive screens as well, so each one starts out transparent; CutIn, ZoomIn and
    // FadeIn raise alpha again.
    screen->SetAlpha(0);
    if (screen->node()->activeSelf()) screen->node()->SetActive(false);
  }
}

void GUIs::TurnOffAllFade(float duration) {
  for (const auto& screen : guis) {
    if (screen && screen->node()->activeSelf()) screen->FadeOut(duration);
  }
}

bool GUIs::isActiveGUI(std::string_view n) {
  GUIplansza* screen = Lookup(n, nullptr);
  // True also during a fade-out or zoom-out, as the node stays active until the end, but false if
  // a parent node is inactive.
  return screen && screen->node()->activeInHierarchy();
}

engine::Node* GUIs::Get(std::string_view n) {
  GUIplansza* screen = Lookup(n, nullptr);
  return screen ? screen->node() : nullptr;
}

void GUIs::Send(std::string_view message, const std::vector<std::string>& receivers) {
  for (const std::string& name : receivers) {
    engine::Node* target = Get(name);
    // Inactive receivers miss the message; it is not kept for them. An unknown name is logged by
    // Lookup and the rest are still served.
    if (target && target->activeInHierarchy()) engine::Engine::Get().SendMessage(target, message);
  }
}

void GUIs::Send(std::string_view message, std::string_view receiver) {
  Send(message, std::vector<std::string>{std::string(receiver)});
}
