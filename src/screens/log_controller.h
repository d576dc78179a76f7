// The file log of everything the game logs, and its upload to the content server.
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_info.h"

class LogController : public engine::Component {
  ENGINE_COMPONENT(LogController)

 public:
  // Finds the one in the scene or makes its own node.
  static LogController* instance();

  void UploadLog();
};
