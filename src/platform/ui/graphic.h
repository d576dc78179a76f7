// Base of the visible interface elements (image, raw image, text): a colour, whether it
// takes touches, and the triangles it draws inside its node's rectangle.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_info.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_mesh.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
  ENGINE_COMPONENT(Graphic)

 public:
  Color color = Color::White();
  bool raycastTarget = true;
  // A tint on top of the colour, set by buttons and sliders for their states.
  Color crossFadeColor = Color::White();

  // Adds the element's triangles, around its pivot, to `mesh`. `tint` multiplies the
  // element's own colours (state tint and group alpha); pixelsPerUnit is how many screen
  // pixels one canvas unit covers (texts draw their glyphs at that resolution).
  virtual void Populate(UiMesh& mesh, const Rect& rect, const Color& tint, float pixelsPerUnit);
  static Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
  }
  // The size the element would like for itself (layout groups ask).
  virtual float preferredWidth() const;
  virtual float preferredHeight() const;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
};

}  // namespace engine
