/*
 * Converts the position of the first stage's marker to canvas space through the menu camera, then
 * moves the rectangle's anchored position part of the way there. No progress is stored: each
 * update starts from the position the last one left in the rect transform.
 */
#include "board/behavior_tutorial2.h"

#include <algorithm>

#include "game/etap.h"
#include "game/tessaro.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "util/extensions.h"

ENGINE_REGISTER(BehaviorTutorial2, engine::StateMachineBehaviour) {
  ENGINE_FIELD(rectTransform);
  ENGINE_FIELD(canvas);
  ENGINE_FIELD(lerpSpeed);
}

void BehaviorTutorial2::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&) {
  Tessaro* game = Tessaro::instance();
  if (!game || !rectTransform || !canvas || !game->cameraMenu || game->etapy.empty()) return;
  Etap* first = game->etapy.front().get();
  if (!first || !first->sphereAktywny) return;
  const engine::Vector2 target = Extensions::WorldToCanvas(canvas.get(), game->cameraMenu.get(),
                                                           first->sphereAktywny->position());
  const engine::Vector2 from = rectTransform->anchoredPosition();
  // At 60 frames a second and speed 1, t is about 0.017; the upper clamp keeps a long frame from
  // overshooting the target.
  const float t = std::clamp(engine::Time::deltaTime() * lerpSpeed, 0.f, 1.f);
  rectTransform->SetAnchoredPosition(from + (target - from) * t);
}
