// Immediate drawing for debug overlays, called from OnGUI: filled boxes and labels in
// screen pixels (origin at the bottom-left corner, like every screen position in the
// game), drawn over everything at the end of the frame they were called in.
#pragma once

#include <string_view>

#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace engine {

class GUI {
 public:
  // Multiplies the colour of everything drawn after it, until it is changed back.
  static Color color;

  static void Box(const Rect& position, const Color& fill);
  static void Label(const Rect& position, std::string_view text, int fontSize = 14,
                    const Color& textColor = Color::White());
};

}  // namespace engine
