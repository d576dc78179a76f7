// KWBmultiTouch: a small touch dispatcher of its own, beside the gesture library. Once per
// physics step it reads the device's touches; a new touch is paired with the registered
// receiver it lands on (a ray from the main camera against the receivers' colliders) in
// the slot of its index, and the receiver hears "OnTouchDown", then "OnTouchDrag" every
// step while the finger stays down (still or not), then "OnTap" (released less than
// 0.3 px from where it went down) and "OnTouchUp". Messages go by name to every component
// of the node, with the slot (a KWBtouch) as the argument; a listener node, when set,
// hears them all instead. A finger whose id has no slot (not below maxTouches) is ignored.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "board/kwb_touch.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

class KWBmultiTouch : public engine::Component {
  ENGINE_COMPONENT(KWBmultiTouch)

 public:
  // Released closer than this to the start, a touch is a tap; pixels.
  static constexpr float kTapDistance = 0.3f;
  // Side of a debug square, pixels.
  static constexpr float kDebugSquareSize = 40;

  std::vector<engine::Ref<engine::Node>> receivers;
  engine::Ref<engine::Node> listener;
  std::vector<KWBtouch> touches;  // maxTouches slots, made in Awake
  int maxTouches = 5;
  bool colliders2D = false;
  bool fullScreenTouch = false;
  bool isLocked = false;
  int liczbaTouchow = 0;  // device touches in the last step
  int allCameras = 0;     // cameras in the scene in the last step
  bool drawTouches = false;

  static KWBmultiTouch* instance();

  void AddReceiver(engine::Node* o);
  bool RemoveReceiver(engine::Node* o);
  void AddReceivers(const std::vector<engine::Node*>& list);
  void ClearReceivers();
  void SetListener(engine::Node* o);
  void ClearListener();
  void Initialize(bool colliders2D, const std::vector<engine::Node*>& receivers,
                  engine::Node* listener);
  void Lock();
  void Unlock();
  void Send(engine::Node* o, std::string_view message, const KWBtouch& touch);

  // One debug square: the box under a finger in UI pixels (left, top, width, height,
  // with y running down from the top of the screen) and its finger's colour.
  struct DebugSquare {
    engine::Vector4 rect{0, 0, 0, 0};
    engine::Color colour;
  };
  std::vector<DebugSquare> DebugSquares() const;
  // 0 red, 1 green, 2 blue, 3 yellow, 4 white, any other cyan.
  static engine::Color FingerColour(int fingerId);
  // Draws one filled box through the interface's immediate-mode drawing.
  void GUIDrawRect(const engine::Vector4& rect, const engine::Color& colour);
  // The interface's immediate-mode box drawing; until one is set, the squares are worked
  // out but nothing is drawn.
  using RectDrawer = std::function<void(const engine::Vector4& rect, const engine::Color& colour)>;
  static void SetRectDrawer(RectDrawer drawer);

  void Awake() override;
  void FixedUpdate() override;
  void OnGUI() override;

 private:
  void TouchDown(int index, const engine::Touch& touch);
  bool ValidSlot(int index) const;
};
