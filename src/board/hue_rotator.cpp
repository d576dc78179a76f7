/*
 * Computes a hue from the global clock each frame and writes it to the chosen material's _Color.
 * Since the hue depends on absolute time and not on a running sum, skipped updates do not shift
 * the cycle.
 */
#include "board/hue_rotator.h"

#include <cmath>

#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/render/renderer.h"

ENGINE_REGISTER(HueRotator, engine::Component) {
  ENGINE_FIELD(ktoryMaterial);
  ENGINE_FIELD(speed);
}

float HueRotator::Hue(float t) { return engine::math::PingPong(t, 1); }

engine::Color HueRotator::HSVToRGB(float h, float s, float v) {
  // The six sectors of the colour wheel; h = 1 wraps to red like h = 0.
  const float scaled = std::fmod(std::max(h, 0.f), 1.f) * 6;
  const int sector = static_cast<int>(std::floor(scaled));
  // f is the position within the sector: p is the lowest channel, q falls and t rises. For h =
  // 0.25, s = v = 1: scaled is 1.5, sector 1, f 0.5, q 0.5, giving (0.5, 1, 0).
  const float f = scaled - static_cast<float>(sector);
  const float p = v * (1 - s);
  const float q = v * (1 - s * f);
  const float t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0:
      return {v, t, p, 1};
    case 1:
      return {q, v, p, 1};
    case 2:
      return {p, v, t, 1};
    case 3:
      return {p, q, v, 1};
    case 4:
      return {t, p, v, 1};
    default:
      return {v, p, q, 1};
  }
}

void HueRotator::Start() {
  rend = GetComponent<engine::Renderer>();
  delay = engine::Random::Range(0.f, 0.2f);
}

void HueRotator::Update() {
  engine::Renderer* r = rend.get();
  // A negative slot switches the effect off, and one past the end is ignored.
  if (!r || ktoryMaterial < 0) return;
  auto mats = r->materials();
  if (static_cast<std::size_t>(ktoryMaterial) >= mats.size() || !mats[ktoryMaterial]) return;
  // At speed 1 a full there-and-back cycle takes two seconds.
  const float h = Hue(engine::Time::time() * speed + delay);
  mats[ktoryMaterial]->SetColor("_Color", HSVToRGB(h, 1, 1));
}
