// The board: the tilting pivot, the ground with the word's picture, its effects.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

namespace engine {
class MeshRenderer;
class Node;
}  // namespace engine

class FireFilies;

class Plansza : public engine::Component {
  ENGINE_COMPONENT(Plansza)

 public:
  engine::Ref<engine::Node> nullObrotow;  // pivot turned by a finger drag
  engine::Ref<engine::Node> ziemia;       // the ground
  engine::Ref<engine::MeshRenderer> ziemiaMR;
  engine::Ref<engine::Node> vignette;
  engine::Ref<FireFilies> fireFlies;
  engine::Ref<engine::Node> energyExplosion;                // template of the success effect
  std::vector<engine::Ref<engine::Node>> energyExplosions;  // one per field index
};
