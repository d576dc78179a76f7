// A development tool for store screenshots at several resolutions; it only works in the
// engine's editor, so on a device and on the desktop it just says so.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/render/struct_codec.h"

class GUI_Share;
class LogKWB;

struct ScreenshotRes {
  std::string name;
  engine::Vector2 res{0, 0};  // width, height in pixels
  static auto Fields() {
    return std::make_tuple(engine::StructField("name", &ScreenshotRes::name),
                           engine::StructField("res", &ScreenshotRes::res));
  }
};

class ScreenshotsKWB : public engine::Component {
  ENGINE_COMPONENT(ScreenshotsKWB)

 public:
  std::vector<ScreenshotRes> resolutions;
  std::string dir;
  engine::Ref<GUI_Share> guiShare;
  engine::Ref<LogKWB> logKWB;

  void Grab();
};
