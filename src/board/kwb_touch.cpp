/*
 * Fills and frees a finger slot; the overloads differ in which fields they leave untouched, above
 * all the receiver and the start position.
 */
#include "board/kwb_touch.h"

using engine::Node;
using engine::Touch;
using engine::Vector2;

void KWBtouch::Modify(const Touch& touch) {
  deltaPosition = touch.deltaPosition;
  position = touch.position;
  fingerId = touch.fingerId;
}

void KWBtouch::Modify(Node* o, const Touch& touch) {
  gameObject = o;
  Modify(touch);
  // Only a new touch sets the start; later updates use the overload without a node, keeping it for
  // measuring the distance moved.
  startPosition = touch.position;
}

void KWBtouch::Modify(Node* o, const Vector2& delta, const Vector2& pos, int finger) {
  gameObject = o;
  deltaPosition = delta;
  position = pos;
  fingerId = finger;
}

void KWBtouch::Modify(Node* o, const Vector2& start, int finger) {
  gameObject = o;
  deltaPosition = {0, 0};
  startPosition = position = start;
  fingerId = finger;
}

void KWBtouch::Modify(const Vector2& delta, const Vector2& pos, int finger) {
  deltaPosition = delta;
  position = pos;
  fingerId = finger;
}

void KWBtouch::Clear() {
  gameObject = nullptr;
  deltaPosition = {0, 0};
  position = {0, 0};
}
