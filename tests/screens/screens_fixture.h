// A scene with a screen manager over screens built in code: each screen is a direct child
// of the manager's node, with a canvas group unless a test asks for none.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/ui/canvas_group.h"
#include "screens/gui_plansza.h"
#include "screens/guis.h"
#include "support/test_world.h"

class ScreensFixture : public ::testing::Test {
 protected:
  ScreensFixture() {
    world.NewScene();
    canvas = engine::Node::Create("Canvas");
  }

  template <typename Screen = GUIplansza>
  Screen* AddScreen(const std::string& name, bool withCanvasGroup = true) {
    engine::Node* n = engine::Node::Create(name, canvas);
    if (withCanvasGroup) n->AddComponent<engine::CanvasGroup>();
    return n->AddComponent<Screen>();
  }

  // Adds the manager last, as a loaded scene would wake it: after its screens exist.
  GUIs* Build(std::vector<GUIplansza*> listedByContent = {}) {
    canvas->SetActive(false);
    guis = canvas->AddComponent<GUIs>();
    for (GUIplansza* s : listedByContent) guis->guis.emplace_back(s);
    canvas->SetActive(true);
    return guis;
  }

  static float Alpha(const GUIplansza* s) { return s->uiPanel ? s->uiPanel->alpha : -1.f; }

  test::TestWorld world;
  engine::Node* canvas = nullptr;
  GUIs* guis = nullptr;
};
