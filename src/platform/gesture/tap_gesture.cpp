/*
 * Keeps one candidate per finger from touch-down to touch-up. A move can only fail a candidate;
 * the verdict falls at touch-up, which removes the candidate whatever the outcome, while a cancel
 * or a disable drops it without emitting anything.
 */
#include "platform/gesture/tap_gesture.h"

#include "platform/core/time.h"
#include "platform/render/screen.h"

namespace engine {

ENGINE_REGISTER(TapGesture, Gesture) {
  ENGINE_FIELD(timeLimit);
  ENGINE_FIELD(distanceLimit);
}

namespace {
constexpr float kCentimetresPerInch = 2.54f;
}

float TapGesture::distanceLimitPixels() const {
  return distanceLimit / kCentimetresPerInch * Screen::dpi();
}

void TapGesture::TouchBegan(const TouchPoint& t) {
  candidates_[t.id] = Candidate{t.position, Time::unscaledTime(), false};
}

void TapGesture::TouchMoved(const TouchPoint& t) {
  auto it = candidates_.find(t.id);
  if (it == candidates_.end()) return;
  // The failure sticks, so a finger that wanders off and comes back is still no tap.
  if (glm::distance(t.position, it->second.start) > distanceLimitPixels()) it->second.failed = true;
}

void TapGesture::TouchEnded(const TouchPoint& t) {
  auto it = candidates_.find(t.id);
  if (it == candidates_.end()) return;
  Candidate c = it->second;
  candidates_.erase(it);
  if (c.failed) return;
  if (glm::distance(t.position, c.start) > distanceLimitPixels()) return;
  // The small slack keeps float rounding from rejecting a release right at the limit.
  if (Time::unscaledTime() - c.startTime > timeLimit + 1e-5f) return;
  tapped.Emit(t);
}

void TapGesture::TouchCancelled(const TouchPoint& t) { candidates_.erase(t.id); }

void TapGesture::OnDisable() { candidates_.clear(); }

}  // namespace engine
