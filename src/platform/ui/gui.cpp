/*
 * Turns a call into one vertex batch and queues it as an overlay on the current render system;
 * without one, nothing is drawn. The shared GUI::color is multiplied in during the call, so
 * changing it later does not alter what is already queued.
 */
#include "platform/ui/gui.h"

#include "platform/render/render_system.h"
#include "platform/ui/font.h"
#include "platform/ui/text_generator.h"

namespace engine {

Color GUI::color = Color::White();

namespace {
Color Tinted(const Color& c) {
  return {c.r * GUI::color.r, c.g * GUI::color.g, c.b * GUI::color.b, c.a * GUI::color.a};
}
}  // namespace

void GUI::Box(const Rect& r, const Color& fill) {
  RenderSystem* rs = RenderSystem::Current();
  if (!rs) return;
  VertexBatch b;
  b.AddQuad({r.xMin(), r.yMin(), 0}, {r.xMax(), r.yMin(), 0}, {r.xMax(), r.yMax(), 0},
            {r.xMin(), r.yMax(), 0}, {0, 0, 1, 1}, Tinted(fill));
  rs->QueueOverlay(std::move(b));
}

void GUI::Label(const Rect& r, std::string_view text, int fontSize, const Color& textColor) {
  RenderSystem* rs = RenderSystem::Current();
  Font* font = Font::Default();
  if (!rs || !font) return;
  TextGenerationSettings s;
  s.font = font;
  s.fontSize = fontSize;
  s.color = Tinted(textColor);
  // Only the size of r goes into the layout; its position is added to each quad below.
  s.size = r.size();
  const TextLayout layout = TextGenerator::Generate(text, s);
  VertexBatch b;
  b.texture = font->atlas();
  for (const TextGlyphQuad& q : layout.quads) {
    const float x0 = r.x + q.rect.xMin(), y0 = r.y + q.rect.yMin();
    const float x1 = r.x + q.rect.xMax(), y1 = r.y + q.rect.yMax();
    b.AddQuad({x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, q.uv, q.color);
  }
  // A layout without quads queues no batch.
  if (!b.vertices.empty()) rs->QueueOverlay(std::move(b));
}

}  // namespace engine
