// A stage's word panel on the menu's canvas: one slot per word of the stage. It shows the
// solved words and widens to fit them.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/ui/rect_transform.h"

class PanelWord;

class PanelEtap : public engine::Component {
  ENGINE_COMPONENT(PanelEtap)

 public:
  // Canvas units the panel moves right when it is widened for solved words.
  static constexpr float kShiftX = 17;

  std::vector<engine::Ref<PanelWord>> words;  // the stage's words, in order
  engine::Ref<engine::RectTransform> rt;      // the panel's own rectangle
  float rtL = 0;                              // its left inset as the content made it
  float rtR = 0;                              // its right inset (right offset, sign turned)
  engine::Vector2 anchoredPos{0, 0};          // its anchored position as the content made it

  // Widens the panel for the solved words; the last solved slot in list order decides.
  void SetWidth();

  void Awake() override;
  void OnEnable() override;
};
