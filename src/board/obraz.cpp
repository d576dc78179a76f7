/*
 * Flashes the ground's colour to grey and fades it back, once on enabling and again on each tap,
 * when the current word's key is also spoken. The true colour is kept in c together with the id of
 * the material it was read from, because during a fade the material itself holds a passing value.
 */
#include "board/obraz.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "board/plansza.h"
#include "game/tessaro.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"

ENGINE_REGISTER(Obraz, engine::Component) {
  ENGINE_FIELD(planszaRenderer);
  ENGINE_METHOD(FejdIn);
}

Obraz::Color32 Obraz::Color32::From(const engine::Color& col) {
  auto byte = [](float v) {
    // Clamped first, as a value above 1 would wrap round in the narrow cast. For example 0.5 gives
    // 127.5, rounded to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
  };
  return {byte(col.r), byte(col.g), byte(col.b), byte(col.a)};
}

engine::Color Obraz::Color32::ToColor() const {
  return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

void Obraz::Awake() {
  Tessaro* t = Tessaro::instance();
  if (t && t->plansza && t->plansza->ziemia) {
    planszaRenderer = t->plansza->ziemia->GetComponent<engine::Renderer>();
  }
  if (engine::Renderer* r = planszaRenderer.get()) {
    if (auto m = r->material()) {
      // Has to be read before the first flash, which OnEnable starts, or grey would be taken for
      // the true colour.
      c = Color32::From(m->GetColor("_Kolor"));
      cMaterial_ = m->id();
    }
  } else {
    engine::Debug::LogWarning("Obraz: nie ma renderera ziemi", node());
  }
}

void Obraz::OnEnable() {
  tapGesture = GetComponent<engine::TapGesture>();
  if (engine::TapGesture* tap = tapGesture.get()) {
    tapToken_ = tap->tapped.Subscribe([this](const engine::TouchPoint& t) { OnTapHandler(t); });
  }
  FejdIn();
}

void Obraz::OnDisable() {
  if (engine::TapGesture* tap = tapGesture.get(); tap && tapToken_ != 0) {
    tap->tapped.Unsubscribe(tapToken_);
  }
  tapToken_ = 0;
}

void Obraz::FejdIn() {
  engine::Renderer* r = planszaRenderer.get();
  if (!r) return;
  std::shared_ptr<engine::Material> m = r->material();
  if (!m) return;
  // With an unchanged id the colour is not read again, since a fade may still be running on it.
  if (m->id() != cMaterial_) {
    // A new ground, never flashed: its colour is the true one.
    c = Color32::From(m->GetColor("_Kolor"));
    cMaterial_ = m->id();
  }
  // The alpha comes from c, so only red, green and blue fade.
  const Color32 from{kFlashGrey, kFlashGrey, kFlashGrey, c.a};
  m->SetColor("_Kolor", from.ToColor());
  // A new flash starts from grey even while the last one is still fading; the older
  // tween is stopped so the two do not fight over the colour.
  flash_.Cancel();
  // The tween holds the material weakly: it does not keep it alive, and its steps do nothing once
  // it is gone.
  std::weak_ptr<engine::Material> weak = m;
  flash_ = engine::Tween::Value(r, from.ToColor(), c.ToColor(), kFlashSeconds,
                                [weak](engine::Color value) {
                                  if (auto mat = weak.lock()) mat->SetColor("_Kolor", value);
                                });
}

void Obraz::OnTapHandler(const engine::TouchPoint&) {
  Tessaro* t = Tessaro::instance();
  if (!t) return;
  engine::Debug::Log("obraz: " + t->wyraz);
  std::string key = t->wyrazKey;
  // Works on a copy, so wyrazKey keeps its case. The unsigned char parameter matters because
  // std::tolower is undefined for negative values other than EOF, which non-ASCII bytes can give.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  t->Lektor(key);
  FejdIn();
}
