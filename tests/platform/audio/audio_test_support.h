// What the audio tests share: the committed clips, and a world whose sound is mixed
// headless on game time with a scene to put sources in.
#pragma once

#include <filesystem>

#include "platform/audio/audio_system.h"
#include "support/test_world.h"

namespace audio_test {

inline std::filesystem::path DataDir() {
  return test::TestWorld::SourceDir() / "tests/platform/audio/data";
}

inline engine::AudioSettings Headless() {
  engine::AudioSettings s;
  s.output = engine::AudioSettings::Output::Headless;
  return s;
}

// A test world at 50 frames a second with the headless backend and an empty scene.
struct HeadlessWorld {
  test::TestWorld world{0.02};
  engine::AudioSystem& audio = engine::AudioSystem::Install(world.engine(), Headless());
  HeadlessWorld() { world.NewScene(); }
};

}  // namespace audio_test
