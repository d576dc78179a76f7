/*
 * Keeps one record per finger across frames and rebuilds the list of touches from those records on
 * each Update. Events only change the records; phases are worked out afterwards in a single pass,
 * so several moves in one frame merge into one delta. A record that has reported its end stays
 * until the next Update, which removes it before reading new events.
 */
#include "platform/input/touch_tracker.h"

#include <algorithm>

namespace engine {

// Skips fingers that are already lifted or cancelled, so a new down from the same source starts a
// fresh touch while the old one still reports its end.
TouchTracker::Finger* TouchTracker::FindActive(std::int64_t source) {
  for (Finger& f : fingers_)
    if (f.source == source && !f.up && !f.cancelled && !f.done) return &f;
  return nullptr;
}

// A wanted id is used if free; a negative one means no preference. With 0 and 2 taken, wanting -1
// or 2 gives 1.
int TouchTracker::FreeId(int wanted) const {
  auto taken = [this](int id) {
    return std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const Finger& f) { return f.id == id; });
  };
  if (wanted >= 0 && !taken(wanted)) return wanted;
  int id = 0;
  while (taken(id)) ++id;
  return id;
}

void TouchTracker::Update(const std::vector<InputEvents::Finger>& events, double time) {
  std::erase_if(fingers_, [](const Finger& f) { return f.done; });
  for (const InputEvents::Finger& e : events) {
    Finger* f = FindActive(e.source);
    switch (e.kind) {
      case InputEvents::Finger::Down:
        if (f) {  // a repeated down is a move
          f->position = e.position;
          break;
        }
        {
          Finger n;
          n.source = e.source;
          n.id = FreeId(e.fingerId);
          n.position = n.reported = n.start = e.position;
          n.lastChange = time;
          fingers_.push_back(n);
        }
        break;
      case InputEvents::Finger::Move:
        if (f) f->position = e.position;
        break;
      case InputEvents::Finger::Up:
        if (f) {
          f->position = e.position;
          f->up = true;
        }
        break;
      case InputEvents::Finger::Cancel:
        if (f) f->cancelled = true;
        break;
    }
  }

  touches_.clear();
  for (Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.rawPosition = f.start;
    t.deltaPosition = f.position - f.reported;
    if (!f.beganReported) {
      t.phase = TouchPhase::Began;
      // Movement within the first frame is not reported as a delta: down at (10, 10) and moved to
      // (14, 10) gives position (14, 10), rawPosition (10, 10) and delta 0.
      t.deltaPosition = {0, 0};
      f.beganReported = true;
    } else if (f.cancelled) {
      t.phase = TouchPhase::Canceled;
      f.done = true;
    } else if (f.up) {
      t.phase = TouchPhase::Ended;
      f.done = true;
    } else {
      t.phase = t.deltaPosition != Vector2(0, 0) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    t.deltaTime = static_cast<float>(time - f.lastChange);
    // A resting finger keeps its old lastChange, so its deltaTime grows until it moves or ends.
    if (t.phase != TouchPhase::Stationary) f.lastChange = time;
    f.reported = f.position;
    touches_.push_back(t);
  }
}

int TouchTracker::heldCount() const {
  return static_cast<int>(
      std::count_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.done; }));
}

// Drops the fingers without reporting an end; later moves and ups from them find no record and are
// ignored.
void TouchTracker::Reset() {
  fingers_.clear();
  touches_.clear();
}

}  // namespace engine
