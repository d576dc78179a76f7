/*
 * Draws a box and a label from a component's OnGUI, runs a frame and reads back the vertices that
 * reached the backend.
 */
#include "platform/ui/gui.h"

#include <gtest/gtest.h>

#include "platform/core/component.h"
#include "platform/core/type_info.h"
#include "ui_fixture.h"

// A debug overlay drawing in OnGUI.
class Overlay : public engine::Component {
  ENGINE_COMPONENT(Overlay)

 public:
  void OnGUI() override {
    // The rectangle is x, y, width and height.
    engine::GUI::Box({10, 20, 100, 50}, {0, 0, 0, 0.5f});
    engine::GUI::Label({10, 20, 100, 50}, "fps: 60", 12);
  }
};

ENGINE_REGISTER(Overlay, engine::Component) {}

namespace {

using Gui = test::UiFixture;

TEST_F(Gui, BoxesAndLabelsFromOnGuiAreDrawnOverTheFrameInScreenPixels) {
  engine::Node::Create("Debug")->AddComponent<Overlay>();
  world.RunFrames(1);
  const auto& drawn = backend->overlays();
  // One batch for the box and one for the label, in the order OnGUI drew them.
  ASSERT_EQ(drawn.size(), 2u);
  const auto& box = drawn[0].vertices;
  ASSERT_EQ(box.size(), 6u);
  EXPECT_EQ(box[0].position, engine::Vector3(10, 20, 0));
  // The corner opposite vertex 0: 10 + 100 = 110 and 20 + 50 = 70.
  EXPECT_EQ(box[2].position, engine::Vector3(110, 70, 0));
  EXPECT_EQ(box[0].color.a, 0.5f);
  // Six glyphs (the space draws nothing), inside the box.
  ASSERT_EQ(drawn[1].vertices.size(), 6u * 6);
  for (const auto& v : drawn[1].vertices) {
    EXPECT_GE(v.position.x, 10);
    EXPECT_LE(v.position.y, 70);
  }
  // Only for the frame they were drawn in.
  engine::DestroyImmediate(engine::FindObjectOfType<Overlay>());
  // With the component gone nothing draws in this frame, so the earlier overlays must not linger.
  world.RunFrames(1);
  EXPECT_TRUE(backend->overlays().empty());
}

}  // namespace
