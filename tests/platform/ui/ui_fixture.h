// An 800 x 600 screen with a screen canvas and the null renderer, for interface tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_system.h"
#include "support/test_world.h"

namespace test {

struct UiFixture : ::testing::Test {
  TestWorld world;
  engine::NullRenderBackend* backend = nullptr;
  engine::Node* canvasNode = nullptr;
  engine::Canvas* canvas = nullptr;

  void SetUp() override {
    engine::Screen::Reset();
    engine::Screen::SetResolution(800, 600);
    engine::RegisterUiTypes();
    auto b = std::make_unique<engine::NullRenderBackend>();
    backend = b.get();
    engine::RenderSystem::Install(world.engine(), std::move(b));
    world.NewScene("ui");
    canvasNode = engine::Node::Create("Canvas");
    canvasNode->AddComponent<engine::RectTransform>();
    canvas = canvasNode->AddComponent<engine::Canvas>();
  }
  void TearDown() override { engine::Screen::Reset(); }

  // A rectangle under `parent` (the canvas when null), anchored at the parent's centre.
  engine::RectTransform* Element(const char* name, engine::Vector2 size,
                                 engine::Vector2 position = {0, 0},
                                 engine::Node* parent = nullptr) {
    engine::Node* n = engine::Node::Create(name, parent ? parent : canvasNode);
    auto* rt = n->AddComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
  }

  // Canvas (800 x 600 around its centre) to screen pixels, for an unscaled overlay.
  static engine::Vector2 Screen(engine::Vector2 canvasPoint) {
    return canvasPoint + engine::Vector2(400, 300);
  }
};

}  // namespace test
