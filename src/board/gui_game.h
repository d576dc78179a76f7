// The game overlay: always shown over the play, it holds the marks of caught fireflies.
#pragma once

#include <memory>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "screens/gui_plansza.h"

namespace engine {
class Camera;
class Node;
class Sprite;
}  // namespace engine

class GUI_Game : public GUIplansza {
  ENGINE_COMPONENT(GUI_Game)

 public:
  // Seconds a mark takes to fade out before it goes.
  static constexpr float kMarkFadeSeconds = 20;

  engine::Ref<engine::Node> fireFlyDeadWzor;  // content: template of a mark (inactive)
  engine::Ref<engine::Node> canvas;           // content: the canvas the marks lie on
  engine::Ref<engine::Camera> kamera;         // content: the camera that sees the fireflies

  // A firefly caught at the world point: squash sound, a fading mark there, a point.
  void AddFireFlyDead(engine::Vector3 pos);

  // A mark template without a picture gets the drawn splat.
  void Awake() override;

 private:
  std::shared_ptr<engine::Sprite> splat_;  // keeps the drawn splat while marks show it
};
