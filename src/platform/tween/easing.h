// Easing curves: how a tween's progress in [0, 1] turns into the share of the way from its
// start value to its target. Tweens that set no easing run Linear.
#pragma once

namespace engine {

enum class Ease {
  Linear,  // the default of every tween
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,   // dips below 0 before it sets off
  OutBack,  // overshoots past 1 and settles back
  InOutBack,
  InElastic,   // wobbles around 0, then snaps to 1
  OutElastic,  // snaps past 1, then wobbles around it
  InOutElastic,
  Spring,  // overshoots and rings around 1, like a block landing on a spring
};

inline constexpr int kEaseCount = static_cast<int>(Ease::Spring) + 1;

// The eased value at progress t. Exactly 0 at t <= 0 and exactly 1 at t >= 1 (so a tween's
// last step lands on its target); back, elastic and spring leave [0, 1] in between.
float Evaluate(Ease ease, float t);

}  // namespace engine
