// A letter cube on the board: a physical body that follows a child's finger through
// forces and settles into a field.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

namespace engine {
class BoxCollider;
class MeshFilter;
class MeshRenderer;
class Rigidbody;
}  // namespace engine

class Etap;
class Pole;

class Kostka : public engine::Component {
  ENGINE_COMPONENT(Kostka)

 public:
  std::string litera;             // the letter it carries (one character, UTF-8)
  engine::Ref<Pole> pole;         // the field it lies in, or none
  engine::Ref<Etap> etap;         // the stage it belongs to
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::MeshFilter> mf;
  engine::Ref<engine::MeshRenderer> mr;
  engine::Ref<engine::BoxCollider> collider;

  // Shows the letter on the cube.
  void Litera(std::string_view text);
};
