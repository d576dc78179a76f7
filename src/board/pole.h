// A field of the word's row: it expects one letter and takes the cube that drops in.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

namespace engine {
class BoxCollider;
}  // namespace engine

class Kostka;

class Pole : public engine::Component {
  ENGINE_COMPONENT(Pole)

 public:
  engine::Ref<Kostka> kostka;  // the cube it holds, or none
  std::string litera;          // the letter that belongs here (one character, UTF-8)
  engine::Ref<engine::BoxCollider> collider;  // its trigger
};
