// Fireflies above the board on the later stages. A tap on one catches it: the firefly
// goes out and a squashed mark shows on the game overlay.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/render/particle_system.h"

namespace engine {
class Camera;
}

class GUI_Game;

class FireFilies : public engine::Component {
  ENGINE_COMPONENT(FireFilies)

 public:
  engine::Ref<engine::ParticleSystem> fireFlies;            // content: the fireflies
  std::vector<engine::ParticleSystem::Particle> particles;  // grown on demand
  engine::Ref<engine::Camera> kamera;                       // content: the camera that sees them
  engine::Ref<GUI_Game> guiGame;                            // content: the overlay for the marks

  // The on-screen size in pixels of something `diam` units across, `dist` units from the
  // camera.
  static float AngularSizeOnScreen(float diam, float dist, const engine::Camera& cam);

  void LateUpdate() override;
};
