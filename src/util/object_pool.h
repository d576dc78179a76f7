// A pool of copies of one template node: copies are activated when taken and
// deactivated when given back; a growing pool makes new copies when it runs dry.
#pragma once

#include <vector>

#include "platform/core/node.h"
#include "platform/core/ref.h"

class ObjectPool {
 public:
  ObjectPool(engine::Node* wzor, int ile, bool rozszerzalny);

  engine::Node* GetObject();
  std::vector<engine::Node*> GetAllFreeObjects();
  void ReturnObject(engine::Node* o);
  void ReturnAllObjects();

  engine::Ref<engine::Node> wzor;
  std::vector<engine::Ref<engine::Node>> freeObjects;    // inactive, ready to be taken
  std::vector<engine::Ref<engine::Node>> activeObjects;  // handed out
  bool rozszerzalny = false;

 private:
  void Forget();
};
