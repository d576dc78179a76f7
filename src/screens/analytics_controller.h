// Three more analytics senders that content may bind; no game code calls them.
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_info.h"

class AnalyticsController : public engine::Component {
  ENGINE_COMPONENT(AnalyticsController)

 public:
  static AnalyticsController* instance();

  void SendLevelCompletedEvent();
  void SendGameOverEvent();
  void SendShareEvent();

 private:
  void SendWithScores(const char* event);
};
