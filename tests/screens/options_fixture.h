// The options screen and the logo overlay as the content wires them, over a real audio
// manager and mixer; shared by the options and the logo tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "content/audio_manager.h"
#include "game/prefs.h"
#include "platform/assets/resources.h"
#include "platform/core/node.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "screens/gui_logo.h"
#include "screens/gui_options.h"
#include "screens/gui_restart.h"
#include "screens/screens_fixture.h"

// Builds the screens by hand, wires them to each other, and lets a test flip switches and read the
// outcome. SetUp goes in a fixed order: resource root, audio manager, screens and their parts,
// cleared preferences, then the screen manager and the first showing of the overlay. Results are
// read back as mixer levels through Volume and as the overlay's two indicators. The resource root
// is shared state outside the fixture, so TearDown resets it.
class OptionsFixture : public ScreensFixture {
 protected:
  void SetUp() override {
    root = world.dataDir() / "resources";
    // copy_file throws if the target already exists, so this folder must not hold a mixer yet.
    std::filesystem::create_directories(root / "audio");
    std::filesystem::copy_file(test::TestWorld::SourceDir() / "resources/audio/main.mixer",
                               root / "audio/main.mixer");
    engine::Resources::SetRoot(root);
    engine::Node* an = engine::Node::Create("AudioManager");
    // Kept inactive while it is put together, so the mixer is in place before the manager is
    // switched on.
    an->SetActive(false);
    audio = an->AddComponent<AudioManager>();
    // Resolved against the root set above, without the extension: "audio/main" is
    // root/audio/main.mixer.
    audio->mixer = engine::Resources::Load<engine::AudioMixer>("audio/main");
    an->SetActive(true);

    options = AddScreen<GUI_Options>("Options");
    options->node()->SetActive(false);
    logo = AddScreen<GUI_Logo>("Logo");
    logo->node()->SetActive(false);
    restart = AddScreen<GUI_Restart>("Restart Popup");

    options->spriteMusicOn = Sprite("musicOn");
    options->spriteMusicOff = Sprite("musicOff");
    options->spriteVOon = Sprite("voOn");
    options->spriteVOoff = Sprite("voOff");
    options->stringMusicOn = "Music on";
    options->stringMusicOff = "Music off";
    options->stringVOon = "Voice on";
    options->stringVOoff = "Voice off";
    options->iconMusic = Child(options, "iconMusic")->AddComponent<engine::Image>();
    options->textMusic = Child(options, "textMusic")->AddComponent<engine::Text>();
    options->iconVO = Child(options, "iconVO")->AddComponent<engine::Image>();
    options->textVO = Child(options, "textVO")->AddComponent<engine::Text>();
    options->buttonICloudLoad = Child(options, "buttonICloudLoad");
    options->buttonLogout = Child(options, "buttonLogout");
    options->buttonAchievements = Child(options, "buttonAchievements");
    options->guiLogo = logo;

    logo->guiOptions = options;
    logo->buttonMusic = Child(logo, "buttonMusic");
    logo->buttonVO = Child(logo, "buttonVO");
    logo->imageMusic = Child(logo, "imageMusic")->AddComponent<engine::Image>();
    logo->textMusic = Child(logo, "textMusic")->AddComponent<engine::Text>();
    logo->imageVO = Child(logo, "imageVO")->AddComponent<engine::Image>();
    logo->textVO = Child(logo, "textVO")->AddComponent<engine::Text>();
    // Must precede the showing of the overlay below, which applies the stored switches; a mute
    // left by an earlier test would otherwise leak in.
    Prefs::DeleteAll();
    Build();
    // The game starts with the overlay shown.
    guis->SetActiveGUI("Logo", true);
  }

  void TearDown() override {
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot({});
  }

  // The fixture owns each sprite through a unique_ptr, so the returned pointer stays valid when
  // the vector grows.
  engine::Sprite* Sprite(const char* name) {
    auto tex = std::make_shared<engine::Texture>(name, 4, 4);
    sprites.push_back(std::make_unique<engine::Sprite>(name, tex));
    return sprites.back().get();
  }

  static engine::Node* Child(GUIplansza* screen, const char* name) {
    return engine::Node::Create(name, screen->node());
  }

  float Volume(const char* group) const {
    // EXPECT lets the function go on to return a value after a failure; ASSERT would not compile
    // in a non-void function.
    float db = 1234;
    EXPECT_TRUE(audio->mixer->GetFloat(group, db)) << group;
    return db;
  }

  // Reads the button's own flag, up when muted, whether or not the overlay around it is shown.
  bool MusicIndicator() const { return logo->buttonMusic->activeSelf(); }
  bool VOIndicator() const { return logo->buttonVO->activeSelf(); }

  std::filesystem::path root;
  AudioManager* audio = nullptr;
  GUI_Options* options = nullptr;
  GUI_Logo* logo = nullptr;
  GUI_Restart* restart = nullptr;
  std::vector<std::unique_ptr<engine::Sprite>> sprites;
};

// Showing the overlay or the options re-applies the stored switches.
struct StoredCase {
  const char* name;
  bool musicMuted;
  bool voMuted;
};

// All four combinations, so a switch that disturbs the other one is caught.
inline const std::vector<StoredCase> kStored = {
    {"both on", false, false},
    {"music muted", true, false},
    {"voice muted", false, true},
    {"both muted", true, true},
};
