/*
 * Gives an element its default behaviour, a plain rectangle with no preferred size, and looks up
 * its rectangle and canvas through its node on each call.
 */
#include "platform/ui/graphic.h"

#include "platform/core/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER(Graphic, Component) {
  ENGINE_FIELD(color);
  ENGINE_FIELD(raycastTarget);
}

// The null texture leaves the quad filled with color times tint alone.
void Graphic::Populate(UiMesh& mesh, const Rect& rect, const Color& tint, float) {
  mesh.AddQuad(nullptr, rect.xMin(), rect.yMin(), rect.xMax(), rect.yMax(), {0, 0, 1, 1},
               Multiply(color, tint));
}

float Graphic::preferredWidth() const { return 0; }
float Graphic::preferredHeight() const { return 0; }

RectTransform* Graphic::rectTransform() const { return node()->GetComponent<RectTransform>(); }
Canvas* Graphic::canvas() const { return node()->GetComponentInParent<Canvas>(); }

}  // namespace engine
