// A world for the parental gate and the links behind it: the screen manager with the menu,
// options, advert, gate, "No Internet" and "Share" screens, a settings file with the link
// addresses, the network reachable, and the opener recording what it is asked to open.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/audio_source_kwb.h"
#include "game/prefs.h"
#include "game/tessaro.h"
#include "platform/assets/content_folder.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/net/reachability.h"
#include "platform/render/sprite.h"
#include "platform/services/url_opener.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/video/video_player.h"
#include "screens/fake_settings_host.h"
#include "screens/gui_menu.h"
#include "screens/gui_my_ad.h"
#include "screens/gui_options.h"
#include "screens/gui_parental_gate.h"
#include "screens/guis.h"
#include "support/test_world.h"

// Builds a small screen tree by hand and replaces the outside world around it: preferences,
// network state, link launcher and content folder. The constructor writes the settings before it
// creates the scene, and the destructor undoes the static overrides. Tests then click a link, wait
// with UntilGateShows, call Solve or close the gate, and read the recorded addresses in opened.
// The scene uses raw pointers to sprites and a clip that the fixture owns.
class GateFixture : public ::testing::Test {
 protected:
  static constexpr const char* kSocial = "https://social.example/tessaro";
  static constexpr const char* kDeveloper = "market://dev?id=Example+Games";
  static constexpr const char* kRateSetting = "market://details?id=org.example.tessaro";
  static constexpr const char* kVoboSetting = "market://details?id=org.example.vobo";
  // Has to equal parentalGateMaxUnlockTime in the JSON written by the constructor; tests wait
  // kWindow + 1 to outlast a solved gate and kWindow - 1 to stay inside.
  static constexpr float kWindow = 30;  // the settings' open window, real seconds

  GateFixture() {
    Prefs::DeleteAll();
    // The unlock event is expected to report this language.
    Prefs::SetString(Prefs::Lang, "PL");
    engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Nothing is launched: the second argument, the address, is recorded and true reports success.
    // The lambda holds this, so it must be removed before the fixture goes.
    engine::UrlOpener::SetLauncher([this](const std::vector<std::string>& argv) {
      opened.push_back(argv.at(1));
      return true;
    });
    const std::filesystem::path data = world.dataDir() / "content";
    std::filesystem::create_directories(data);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the folder is made the content root.
    std::ofstream(data / "settings.json")
        << R"({"parentalGateMaxUnlockTime": 30, "socialPageURL": ")" << kSocial
        << R"(", "developerPageURL": ")" << kDeveloper << R"(", "rateGooglePlayURL": ")"
        << kRateSetting << R"(", "voboGooglePlayURL": ")" << kVoboSetting << R"("})";
    engine::ContentFolder::SetRoot(data);
    world.NewScene();
    Build();
  }
  // These settings are static and would otherwise carry over into the next test in the process,
  // including any override or launcher a test put in place itself.
  ~GateFixture() override {
    engine::ContentFolder::SetRoot({});
    engine::UrlOpener::SetLauncher({});
    engine::Reachability::SetOverride(std::nullopt);
    Prefs::DeleteAll();
  }

  template <typename Screen>
  Screen* AddScreen(engine::Node* parent, const std::string& name) {
    engine::Node* n = engine::Node::Create(name, parent);
    n->AddComponent<engine::CanvasGroup>();
    return n->AddComponent<Screen>();
  }

  // The canvas stays inactive until the end, so every screen has its fields and children, and GUIs
  // has its screens below it, before anything becomes active.
  void Build() {
    engine::Node* canvas = engine::Node::Create("GUIs");
    canvas->SetActive(false);
    menu = AddScreen<GUI_Menu>(canvas, "Menu");
    // Differs from kRateSetting on purpose, so a test can tell which of the two addresses was
    // opened.
    menu->rateGooglePlayURL = "https://play.example/tessaro";
    options = AddScreen<GUI_Options>(canvas, "Options");
    myAd = AddScreen<GUI_MyAd>(canvas, "MyAd");
    engine::Node* video = engine::Node::Create("Video", myAd->node());
    myAd->videoPlayer = video->AddComponent<engine::VideoPlayer>();
    myAd->audioSource = video->AddComponent<engine::AudioSource>();
    myAd->audioSource->playOnAwake = false;
    // A file that is not there: the player reports an error, and nothing leaves the machine.
    myAd->videoPlayer->url = (world.dataDir() / "no-such-advert.mp4").string();
    myAd->stillAd = engine::Node::Create("StillAd", myAd->node());
    gate = AddScreen<GUI_ParentalGate>(canvas, "ParentalGate");
    // The digit in the name picks the field: for "B2", b[1] is '2', so the conditional yields
    // imageB2 and the new image is assigned to it.
    for (const char* b : {"B1", "B2", "B3"}) {
      engine::Image* image = engine::Node::Create(b, gate->node())->AddComponent<engine::Image>();
      (b[1] == '1' ? gate->imageB1 : b[1] == '2' ? gate->imageB2 : gate->imageB3) = image;
    }
    gate->gwiazdki = engine::Node::Create("Gwiazdki", gate->node());
    gate->spriteLocked = locked.get();
    gate->spriteUnlocked = unlocked.get();
    AddScreen<GUIplansza>(canvas, "No Internet");
    AddScreen<GUIplansza>(canvas, "Share");
    guis = canvas->AddComponent<GUIs>();
    canvas->SetActive(true);
  }

  bool Shown(const char* screen) { return guis->isActiveGUI(screen); }
  // No button is lifted in between, so all three count as held at the third call.
  void Solve() {
    gate->ButtonPressed(1);
    gate->ButtonPressed(2);
    gate->ButtonPressed(3);
  }
  // Runs until the gate shows; the game seconds that took, or -1.
  double UntilGateShows(double timeout = 5) {
    const double start = engine::Time::time();
    if (!world.RunUntil([&] { return Shown("ParentalGate"); }, timeout)) return -1;
    return engine::Time::time() - start;
  }
  // The narrator's last recording lasts `seconds` (as the controller measures it).
  void NarratorLasts(double seconds) {
    engine::Node* n = engine::Node::Create("Tessaro");
    n->SetActive(false);
    Tessaro* game = n->AddComponent<Tessaro>();
    engine::Node* voice = engine::Node::Create("Lektor");
    auto* source = voice->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    // Silent mono samples at 8000 per second: 1.5 seconds makes 12000 samples. Only the length
    // matters here.
    auto decoded = engine::AudioClip::FromSamples(
        "do_you_like", 1, 8000,
        std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 8000)));
    // The fixture keeps the clip alive, because the source is given only a raw pointer.
    clip = std::move(decoded.clip);
    source->clip = clip.get();
    lektor.audioSource = source;
    game->audioLektor = &lektor;
  }

  test::TestWorld world;
  FakeSettingsHost host;
  // Tests compare sprites by address, so two distinct objects are enough.
  std::unique_ptr<engine::Sprite> locked = std::make_unique<engine::Sprite>("locked", nullptr);
  std::unique_ptr<engine::Sprite> unlocked = std::make_unique<engine::Sprite>("unlocked", nullptr);
  std::unique_ptr<engine::AudioClip> clip;
  AudioSourceKWB lektor;
  std::vector<std::string> opened;
  GUIs* guis = nullptr;
  GUI_Menu* menu = nullptr;
  GUI_Options* options = nullptr;
  GUI_MyAd* myAd = nullptr;
  GUI_ParentalGate* gate = nullptr;
};
