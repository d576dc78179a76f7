#include "game/koroutyna.h"

#include "platform/core/engine.h"
#include "platform/core/time.h"

using engine::Node;
using engine::Vector3;

ENGINE_REGISTER(Koroutyna, engine::Component) {
  ENGINE_FIELD(obj);
  ENGINE_FIELD(end);
  ENGINE_FIELD(czas);
  ENGINE_FIELD(destroyAtEnd);
  ENGINE_METHOD(Animuj);
  ENGINE_METHOD(Skoncz);
  ENGINE_METHOD(Wroc);
  ENGINE_METHOD(Kill);
}

void Koroutyna::Animacja(Node* obj_, Node* end_, float czas_, float opoznienie,
                         bool destroyAtEnd_) {
  node()->SetActive(true);
  obj = obj_;
  end = end_;
  czas = czas_;
  destroyAtEnd = destroyAtEnd_;
  if (obj_) {
    startPosition = obj_->position();
    startRotation = obj_->rotation();
    startScale = obj_->localScale();
  }
  Invoke("Animuj", opoznienie);
}

void Koroutyna::Animuj() { StartCoroutine(AnimujDo()); }

engine::Routine Koroutyna::AnimujDo() {
  elapsedTime = 0;
  while (elapsedTime <= czas) {
    // A node that was destroyed under the animation ends it rather than leaving it
    // writing into nothing.
    if (!obj || !end) break;
    p = czas == 0 ? 1.0f : engine::math::SmoothStep(0, 1, elapsedTime / czas);
    float t = engine::math::Clamp01(p);
    obj->SetPosition(startPosition + (end->position() - startPosition) * t);
    obj->SetLocalScale(startScale + (end->localScale() - startScale) * t);
    obj->SetRotation(engine::math::Nlerp(startRotation, end->rotation(), p));
    elapsedTime += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  // Nothing of this component may be touched after this: it destroys its own node.
  DestroyAll();
}

void Koroutyna::Skoncz() { elapsedTime = czas; }

void Koroutyna::Wroc() {
  if (end) {
    end->SetPosition(startPosition);
    end->SetRotation(startRotation);
    end->SetLocalScale(startScale);
  }
  elapsedTime = czas - elapsedTime;
}

void Koroutyna::Kill() { DestroyAll(); }

void Koroutyna::DestroyAll() {
  // Taken first: destroying the target may take this component's node with it.
  engine::Ref<Node> self(node());
  engine::Ref<Node> target = destroyAtEnd ? end : engine::Ref<Node>();
  engine::Engine& e = engine::Engine::Get();
  if (target) e.DestroyImmediate(target.get());
  if (self) e.DestroyImmediate(self.get());
}
