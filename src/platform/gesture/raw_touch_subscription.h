// One component's handlers on the four signals of a raw-touch gesture: subscribed through a
// weak reference (a destroyed component hears nothing), unsubscribed together (the owner
// does it when it is disabled), and again before a new subscription.
#pragma once

#include "platform/core/ref.h"
#include "platform/gesture/raw_touch_gesture.h"

namespace engine {

class RawTouchSubscription {
 public:
  RawTouchSubscription() = default;
  RawTouchSubscription(const RawTouchSubscription&) = delete;
  RawTouchSubscription& operator=(const RawTouchSubscription&) = delete;

  // `target`'s operations hear the gesture's began, moved, cancelled and ended touches.
  template <typename T>
  void Subscribe(RawTouchGesture& gesture, T* target, void (T::*began)(const TouchPoint&),
                 void (T::*moved)(const TouchPoint&), void (T::*cancelled)(const TouchPoint&),
                 void (T::*ended)(const TouchPoint&)) {
    Unsubscribe();
    const Ref<T> self(target);
    const auto to = [self](void (T::*handler)(const TouchPoint&)) {
      return [self, handler](const TouchPoint& t) {
        if (T* o = self.get()) (o->*handler)(t);
      };
    };
    began_ = gesture.touchBegan.Subscribe(to(began));
    moved_ = gesture.touchMoved.Subscribe(to(moved));
    cancelled_ = gesture.touchCancelled.Subscribe(to(cancelled));
    ended_ = gesture.touchEnded.Subscribe(to(ended));
    gesture_ = &gesture;
  }

  void Unsubscribe() {
    if (RawTouchGesture* g = gesture_.get()) {
      g->touchBegan.Unsubscribe(began_);
      g->touchMoved.Unsubscribe(moved_);
      g->touchCancelled.Unsubscribe(cancelled_);
      g->touchEnded.Unsubscribe(ended_);
    }
    gesture_ = nullptr;
  }

 private:
  Ref<RawTouchGesture> gesture_;
  Signal<const TouchPoint&>::Token began_ = 0, moved_ = 0, cancelled_ = 0, ended_ = 0;
};

}  // namespace engine
