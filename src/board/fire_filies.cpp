/*
 * On a press of the main button or a tap, copies the live particles out of the system, picks the
 * one under the pointer that is nearest to the camera, ends its life and writes the copies back.
 * The catch is then passed to the overlay, which handles its sound, mark and score.
 */
#include "board/fire_filies.h"

#include <cmath>
#include <optional>

#include <glm/geometric.hpp>

#include "board/gui_game.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

ENGINE_REGISTER(FireFilies, engine::Component) {
  ENGINE_FIELD(fireFlies);
  ENGINE_FIELD(kamera);
  ENGINE_FIELD(guiGame);
}

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
}

// Small-angle estimate: diam / dist is the angle in radians, turned into degrees and scaled by
// pixels per degree of the vertical field of view. For 0.1 units at distance 5, a height of 1920
// and a 60 degree view: 0.02 rad, 1.15 degrees, about 37 pixels. dist must not be zero; LateUpdate
// skips such particles first.
float FireFilies::AngularSizeOnScreen(float diam, float dist, const engine::Camera& cam) {
  return diam / dist * kDegreesPerRadian * static_cast<float>(engine::Screen::height()) /
         cam.fieldOfView;
}

void FireFilies::LateUpdate() {
  if (!engine::Input::GetMouseButtonDown(0)) return;
  engine::ParticleSystem* ps = fireFlies.get();
  engine::Camera* cam = kamera.get();
  if (!ps || !cam) return;

  // The buffer only grows, so entries from n onwards may be stale and must not be read.
  const auto needed = static_cast<std::size_t>(std::max(0, ps->main.maxParticles));
  if (particles.size() < needed) particles.resize(needed);
  const int n = ps->GetParticles(particles);
  if (n == 0) return;

  const engine::Vector2 pointer = engine::Input::mousePosition();
  const engine::Vector3 eye = cam->node()->position();
  std::optional<int> nearest;
  float nearestDist = 0;
  for (int i = 0; i < n; ++i) {
    const engine::Vector3 world = ps->WorldPosition(particles[i]);
    const float dist = glm::distance(world, eye);
    const engine::Vector3 p = cam->WorldToScreenPoint(world);
    // Behind the camera a particle's screen point is mirrored: it is not on the screen.
    if (p.z <= 0 || dist <= 0) continue;
    const float half = AngularSizeOnScreen(particles[i].size, dist, *cam) * 0.5f;
    // The hit area is a square, its half side being half the particle's apparent size.
    if (std::abs(pointer.x - p.x) > half || std::abs(pointer.y - p.y) > half) continue;
    if (!nearest || dist < nearestDist) {
      nearest = i;
      nearestDist = dist;
    }
  }
  if (!nearest) return;

  engine::Debug::Log("Zalatwiona!");
  // This changes only the copy; SetParticles below makes it take effect.
  particles[*nearest].remainingLifetime = 0;
  const engine::Vector3 caught = ps->WorldPosition(particles[*nearest]);
  ps->SetParticles(particles, n);
  if (GUI_Game* gui = guiGame.get()) gui->AddFireFlyDead(caught);
}
