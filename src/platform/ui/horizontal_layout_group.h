// Lays its node's active children out in a row, left to right (or right to left), inside
// its rectangle less the padding, `spacing` apart, placed by childAlignment. With
// childControlWidth/Height the children take their preferred size (or, force-expanded,
// the room there is); without, they keep their own size. Force-expanding shares the spare
// width between the children's slots. An enabled group lays out every frame; a disabled
// one leaves the positions it gave.
#pragma once

#include <tuple>

#include "platform/core/component.h"
#include "platform/core/type_info.h"
#include "platform/render/struct_codec.h"
#include "platform/ui/text_anchor.h"

namespace engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  static auto Fields() {
    return std::make_tuple(
        StructField("left", &RectOffset::left), StructField("right", &RectOffset::right),
        StructField("top", &RectOffset::top), StructField("bottom", &RectOffset::bottom));
  }
};

class HorizontalLayoutGroup : public Component {
  ENGINE_COMPONENT(HorizontalLayoutGroup)

 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool reverseArrangement = false;

  // Places the children now.
  void SetLayout();
  // The width the row needs with every child at its size.
  float preferredWidth() const;
};

}  // namespace engine
