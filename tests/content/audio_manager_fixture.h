// A game scene's audio for the audio manager's tests: headless mixing on game time at 50
// frames a second, built-in resources in a temporary folder with clips of known lengths,
// the game's mixer, and a manager set up as the content data sets it up.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/audio_manager.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_system.h"
#include "platform/core/node.h"
#include "support/played_clips.h"
#include "support/test_world.h"
#include "support/tone_file.h"

inline engine::AudioSettings AudioHeadless() {
  engine::AudioSettings s;
  s.output = engine::AudioSettings::Output::Headless;
  return s;
}

struct AudioManagerTest : ::testing::Test {
  test::TestWorld world{0.02};
  engine::AudioSystem& audio = engine::AudioSystem::Install(world.engine(), AudioHeadless());
  test::PlayedClips played;
  std::filesystem::path root = world.dataDir() / "resources";
  AudioManager* manager = nullptr;

  void SetUp() override {
    Write("click.wav", 0.1);
    Write("kostka_w_pole.wav", 1.0);
    Write("sukces2.wav", 0.5);
    Write("MuzykaBackground.wav", 2.0);
    Write("lektor/kot.wav", 3.0);
    std::filesystem::create_directories(root / "audio");
    std::filesystem::copy_file(test::TestWorld::SourceDir() / "resources/audio/main.mixer",
                               root / "audio/main.mixer");
    engine::Resources::SetRoot(root);
    world.NewScene("game");
    manager = MakeManager();
    manager->LoadClips("");
    world.ClearLogs();
  }

  void TearDown() override {
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot({});
  }

  // A tone of `seconds` at 22050 Hz, half of full scale; 450 Hz fills a 0.02 s frame with
  // whole cycles, so each frame's loudness is the same.
  void Write(const std::string& file, double seconds) {
    std::string error;
    ASSERT_TRUE(test::WriteTone(root / file, {.seconds = seconds, .hz = 450}, &error)) << error;
  }

  // As a scene sets it up: fields first, then the node wakes.
  AudioManager* MakeManager(const char* mixerPath = "audio/main", int sources = 10) {
    engine::Node* n = engine::Node::Create("AudioManager");
    n->SetActive(false);
    auto* m = n->AddComponent<AudioManager>();
    m->audioSourcesCount = sources;
    m->mixer = mixerPath ? engine::Resources::Load<engine::AudioMixer>(mixerPath) : nullptr;
    n->SetActive(true);
    return m;
  }

  float Peak() const { return audio.lastMix().value_or(engine::MixLevels{}).peak; }
  float Rms() const { return audio.lastMix().value_or(engine::MixLevels{}).rms; }
  int FreeCount() const {
    int n = 0;
    for (const AudioSourceKWB& kwb : manager->audioSources) n += kwb.wolne ? 1 : 0;
    return n;
  }
};
