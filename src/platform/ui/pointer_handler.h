// What an interface component implements to hear pointers: it names the events it takes,
// and the event system calls it for the element under the pointer or the nearest element
// above it that takes that event. A drag starts once the pointer has moved the event
// system's threshold from where it went down; a click is a press and release on the same
// element without a drag by another one.
#pragma once

namespace engine {

struct PointerEventData;

class PointerHandler {
 public:
  enum Event : unsigned {
    kPointerDown = 1,
    kPointerUp = 2,
    kPointerClick = 4,
    kBeginDrag = 8,
    kDrag = 16,
    kEndDrag = 32,
  };

  virtual ~PointerHandler() = default;
  virtual unsigned HandledPointerEvents() const = 0;
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
};

}  // namespace engine
