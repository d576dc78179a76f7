// Loads one of the game's own scene files (data/scenes/<file>) into a test world as the game
// starts it with nothing stored: the game's types registered, no preference left from an
// earlier test, and the screen at the given size (0 x 0: as it is). Use it under
// ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/prefs.h"
#include "game/register_types.h"
#include "platform/render/screen.h"
#include "support/test_world.h"

namespace test {

inline void LoadGameSceneFile(TestWorld& world, const std::string& file, int width = 0,
                              int height = 0) {
  RegisterGameTypes();
  Prefs::DeleteAll();
  if (width > 0 && height > 0) engine::Screen::SetResolution(width, height);
  const std::string path = (TestWorld::SourceDir() / "data/scenes" / file).string();
  std::string error;
  ASSERT_TRUE(world.LoadSceneFile(path, &error)) << error;
}

}  // namespace test
