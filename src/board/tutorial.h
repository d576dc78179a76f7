// A first-time tutorial: it watches the game each frame and shows the overlay's hand when
// its situation comes up; it is passed for good, under its node's name in the preferences,
// when the child makes the gesture. Its node's name is its name.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

namespace engine {
class Camera;
}  // namespace engine

class GUIplansza;
class GUI_Tutorial1;
class Pole;
class Tessaro;

class Tutorial : public engine::Component {
  ENGINE_COMPONENT(Tutorial)

 public:
  float timeStart = 0;  // game time, seconds: when created (the swipe: when its hand started)
  bool animStarted = false;
  bool passed = false;
  std::vector<engine::Ref<GUIplansza>> notAllowedGUIs;  // content: while one shows, wait
  engine::Ref<GUI_Tutorial1> guiTutorial;               // the overlay "Tutorial1"

  // Passed: stored at once, the hand hidden, the tutorial switched off.
  void Completed();
  bool AreNotAllowedGUIsActive() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  // The first frame after each time the tutorial is switched on, before Tick.
  virtual void FirstFrame() {}
  // Every frame.
  virtual void Tick() {}

  static Tessaro* Game();
  // Whether the controller exists and is at the location.
  static bool At(int location);
  void ShowOverlay();
  void HideOverlay();
  // The first field of the word that holds no cube; `current` when every field holds one.
  static Pole* FirstEmptyField(Pole* current);
  engine::Vector2 CanvasPosition(const engine::Camera* camera, const engine::Vector3& world) const;

 private:
  bool firstFramePending_ = false;
};
