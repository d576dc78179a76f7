// The real game scene set up for play on the board: the board camera on, a stage of the
// test's choosing with its words and look, the narrator's bundle built here, the
// controller's alphabets, and the effects' sounds as tones of known lengths. Tests drive
// it with a finger through the board camera, as a child would.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/kostka.h"
#include "board/kostka_menu.h"
#include "board/plansza.h"
#include "board/pole.h"
#include "content/audio_manager.h"
#include "content/panel_etap.h"
#include "content/panel_word.h"
#include "game/etap.h"
#include "game/register_types.h"
#include "game/tessaro.h"
#include "platform/assets/asset_bundle.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/gesture/gesture_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "screens/gui_score.h"
#include "support/bundle_source.h"
#include "support/test_world.h"
#include "support/tone_file.h"
#include "support/touch_script.h"

namespace play {

struct Slowo {
  std::string key;
  std::string wyraz;
};

struct StageSetup {
  int etap = 3;
  std::string maska;
  int losowychKostek = 0;
  bool czyDuze = true;
  std::vector<Slowo> slowa{{"kot", "KOT"}};
};

// The controller's counts as the score display reads them.
class ControllerCounts : public GUI_Score::Counts {
 public:
  int Score() const override { return Tessaro::instance()->score; }
  int GoldBoxesScore() const override { return Tessaro::instance()->goldBoxesScore; }
  void SetGoldBoxesScore(int value) override { Tessaro::instance()->goldBoxesScore = value; }
  std::string_view Wyraz() const override { return Tessaro::instance()->wyraz; }
};

// Everything a test plays on; a test may make several, one after another.
struct PlayBoard {
  // `dt`: seconds per frame.
  explicit PlayBoard(double dt = 0.02) : world(dt, 12345) {}

  ControllerCounts counts;
  static constexpr float kWordClip = 0.6f;    // the word's recording, seconds
  static constexpr float kLetterClip = 0.4f;  // "letter", seconds

  test::TestWorld world;
  test::TouchScript touch{world};
  Tessaro* t = nullptr;
  Plansza* board = nullptr;
  engine::Camera* cam = nullptr;
  Etap* etap = nullptr;
  engine::AssetBundle* voices = nullptr;
  std::unique_ptr<engine::Texture> face = std::make_unique<engine::Texture>("malina_0", 4, 4);
  std::unique_ptr<engine::Texture> normal = std::make_unique<engine::Texture>("malina_n_0", 4, 4);

  // Loads the scene and sets the board up; fails the test when it cannot.
  void Init() {
    auto c0 = std::chrono::steady_clock::now();
    auto lap = [&](const char* what) {
      if (!std::getenv("PLAY_TIMING")) return;
      auto c1 = std::chrono::steady_clock::now();
      std::cerr << what << " " << std::chrono::duration<double>(c1 - c0).count() << "\n";
      c0 = c1;
    };
    RegisterGameTypes();
    MakeResources();
    lap("resources");
    std::string error;
    const auto game = test::TestWorld::SourceDir() / "data/scenes/game";
    if (!world.LoadSceneFile(game.string() + ".json", &error)) {
      // Another part of the scene does not load yet: play on the board's own file, so the
      // board's behaviour is still what is tested.
      std::cerr << "game scene does not load, playing on the board alone: " << error << "\n";
      const auto alone = world.dataDir() / "board_alone.json";
      test::WriteFileText(alone, R"({"name": "game", "nodes": [{"include": ")" +
                                     (game / "board.json").string() + R"("}, {"include": ")" +
                                     (game / "ui.json").string() + R"("}]})");
      ASSERT_TRUE(world.LoadSceneFile(alone.string(), &error)) << error;
    }
    lap("scene");
    world.RunFrames(1);
    lap("frame");
    t = engine::FindObjectOfType<Tessaro>(true);
    if (!t) t = engine::Node::Create("Tessaro")->AddComponent<Tessaro>();
    ASSERT_EQ(Tessaro::instance(), t);
    WireController();
    lap("wire");
    MakeVoices();
    lap("voices");
    t->capitalLetters = "AĄBCDEFGHIJKLŁMNOPRSTUWYZ";
    t->smallLetters = "aąbcdefghijklłmnoprstuwyz";
    world.RunFrames(1);
    world.ClearLogs();
  }

  ~PlayBoard() {
    if (voices) voices->Unload(true);
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot({});
  }

  // --- set-up ---

  // The game's generated resources when the content is built; else the repository's own
  // with the effects as tones.
  void MakeResources() {
    if (const char* content = std::getenv("TESSARO_CONTENT_DIR")) {
      const auto generated = std::filesystem::path(content) / "resources";
      if (std::filesystem::exists(generated / "kostka_w_pole.wav")) {
        engine::Resources::SetRoot(generated);
        return;
      }
    }
    const auto root = world.dataDir() / "resources";
    std::filesystem::copy(test::TestWorld::SourceDir() / "resources", root,
                          std::filesystem::copy_options::recursive);
    std::vector<std::pair<std::string, double>> clips = {
        {"kostka_w_pole", 0.3},    {"fart4", 0.4},           {"sukces2", 0.3}, {"klocek01", 0.2},
        {"pole_pojawia_sie", 0.2}, {"MuzykaBackground", 2.0}};
    for (int i = 0; i <= 10; ++i)
      clips.push_back({(i < 10 ? "aplauz-0" : "aplauz-") + std::to_string(i), 0.5});
    for (const auto& [name, seconds] : clips) {
      std::string error;
      ASSERT_TRUE(test::WriteTone(root / (name + ".wav"), {.seconds = seconds, .hz = 450}, &error))
          << error;
    }
    engine::Resources::SetRoot(root);
  }

  engine::Node* NodeAt(const char* path) {
    engine::Scene* s = world.engine().activeScene();
    return s ? s->FindPath(path) : nullptr;
  }
  template <typename T>
  T* At(const char* path) {
    engine::Node* n = NodeAt(path);
    return n ? n->GetComponent<T>() : nullptr;
  }

  // Whatever the content has not wired yet is taken from the board's own file.
  void WireController() {
    if (!t->kostka) t->kostka = At<Kostka>("/Board/Templates/Kostka");
    if (!t->pole) t->pole = At<Pole>("/Board/Templates/Pole");
    if (!t->plansza) t->plansza = At<Plansza>("/Board");
    if (!t->cameraPlansza) t->cameraPlansza = At<engine::Camera>("/WidokPlanszy/CameraPlansza");
    if (!t->cameraMarkerPlanszaNisko)
      t->cameraMarkerPlanszaNisko = NodeAt("/Board/CameraMarkerPlanszaNisko");
    if (!t->cameraMarkerPlanszaWysoko)
      t->cameraMarkerPlanszaWysoko = NodeAt("/Board/CameraMarkerPlanszaWysoko");
    if (!t->guiScore) t->guiScore = At<GUI_Score>("/Canvas/GUIs/Score");
    if (GUI_Score* gs = t->guiScore.get()) {
      if (!gs->counts) gs->counts = &counts;
      // The score display stays shown from start-up on; it makes its boxes when it starts.
      for (engine::Node* n = gs->node(); n; n = n->parent()) n->SetActive(true);
    }
    // Without a stored language the start shows the chooser over everything; during play
    // it is long gone.
    for (const char* screen : {"/Canvas/GUIs/Language", "/Canvas/GUIs/Black"})
      if (engine::Node* n = NodeAt(screen)) n->SetActive(false);
    board = t->plansza.get();
    cam = t->cameraPlansza.get();
    ASSERT_TRUE(board && cam && t->kostka && t->pole);
    board->node()->SetActive(true);
    for (engine::Camera* c : engine::Camera::allCameras()) c->SetEnabled(c == cam);
    cam->SetEnabled(true);
    if (!AudioManager::instance()) {
      engine::Node* n = engine::Node::Create("AudioManager");
      n->SetActive(false);
      auto* m = n->AddComponent<AudioManager>();
      m->mixer = engine::Resources::Load<engine::AudioMixer>("audio/main");
      n->SetActive(true);
      m->LoadClips("");
    }
  }

  void MakeVoices() {
    test::BundleSource src(world.dataDir() / "voices");
    src.Clip("kot.wav", kWordClip).Clip("letter.wav", kLetterClip);
    for (const char* l : {"A", "B", "D", "E", "I", "K", "L", "M", "O", "T", "Ą"})
      src.Clip(std::string(l) + ".wav", 0.3);
    auto built = src.Build(world.dataDir() / "lektor-pl");
    std::string error;
    voices = engine::AssetBundle::LoadFromFile(world.dataDir() / "lektor-pl", &error);
    ASSERT_TRUE(voices) << error;
    t->lektorAssetBundle = voices;
  }

  // A stage with its panel of words and a menu cube whose look the letter cubes copy.
  Etap* MakeEtap(const StageSetup& stage) {
    engine::Node* n = engine::Node::Create(engine::Format("EtapTest{0}", stage.etap));
    n->SetActive(false);
    etap = n->AddComponent<Etap>();
    etap->etap = stage.etap;
    etap->maska = stage.maska;
    etap->losowychKostek = stage.losowychKostek;
    etap->czyDuze = stage.czyDuze;
    engine::Node* panel = engine::Node::Create("Panel", n);
    auto* p = panel->AddComponent<PanelEtap>();
    for (const Slowo& s : stage.slowa) {
      engine::Node* wn = engine::Node::Create(s.key, panel);
      wn->SetActive(false);
      auto* pw = wn->AddComponent<PanelWord>();
      pw->wyraz = s.wyraz;
      pw->wyrazKey = s.key;
      p->words.emplace_back(pw);
    }
    panel->SetActive(false);
    etap->panelEtap = p;
    engine::Node* cube = engine::Node::Create("KostkaMenu", n);
    cube->SetActive(false);
    cube->AddComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::Find("Kostka");
    auto m = std::make_shared<engine::Material>("Standard");
    m->SetTexture("_MainTex", face.get());
    m->SetTexture("_BumpMap", normal.get());
    cube->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
    etap->kostkaMenu = cube->AddComponent<KostkaMenu>();
    n->SetActive(true);
    t->currEtap = etap;
    return etap;
  }

  // Starts the stage's next word and plays until the child may touch it and the cubes lie
  // still.
  void StartWord(const StageSetup& stage) {
    MakeEtap(stage);
    t->NowyWyraz();
    ASSERT_TRUE(world.RunUntil([&] { return t->gdzieJestesmy == GdzieJestesmy::Gra; }, 20));
    Settle();
  }

  // Runs until every cube of the word lies still (at most `seconds`).
  void Settle(double seconds = 3) {
    world.RunFrames(20);
    world.RunUntil(
        [&] {
          for (Kostka* k : Cubes())
            if (k && k->rb && glm::length(k->rb->velocity()) > 0.05f) return false;
          return true;
        },
        seconds);
  }

  // --- reading the board ---

  engine::Vector2 Screen(const engine::Vector3& world) const {
    engine::Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  std::vector<Kostka*> Cubes() const {
    std::vector<Kostka*> out;
    for (const auto& k : t->wszystkieKostki) out.push_back(k.get());
    return out;
  }
  Kostka* Cube(const std::string& litera, int skip = 0) const {
    for (Kostka* k : Cubes())
      if (k && k->litera == litera && !k->pole && skip-- == 0) return k;
    return nullptr;
  }
  Pole* Field(std::size_t i) const { return t->pola.at(i).get(); }

  // The number after `prefix` in the last log line that starts with it.
  float LoggedFloat(const std::string& prefix) const {
    float v = -1;
    for (const auto& l : world.logs())
      if (l.message.rfind(prefix, 0) == 0) v = std::stof(l.message.substr(prefix.size()));
    return v;
  }

  // A screen point where a finger meets the bare ground, low on the screen and off the
  // row, so that a drag from it up and to the side stays over the board.
  engine::Vector2 GroundPoint() const {
    for (float z : {-3.5f, -2.8f, 3.5f, 2.5f, -0.5f}) {
      for (float x : {-4.0f, -3.0f, 4.0f, 3.0f}) {
        const engine::Vector2 at = Screen({x, 0, z});
        if (engine::GestureSystem::Get().HitTest(at).target == board->ziemia.get()) return at;
      }
    }
    ADD_FAILURE() << "no bare ground in sight";
    return Screen({0, 0, 0});
  }

  // A finger takes the cube where the board camera shows it, drags it to where the camera
  // shows the field's spot and lets go.
  void DragInto(Kostka* k, Pole* p, int frames = 60) {
    ASSERT_TRUE(k && p);
    const engine::Vector2 from = Screen(k->node()->position());
    const engine::Vector2 to = Screen(p->node()->position() + engine::Vector3(0, 0.5f * t->w, 0));
    touch.Touch(from);
    std::vector<engine::Vector2> path;
    for (int i = 1; i <= 12; ++i) path.push_back(from + (to - from) * (static_cast<float>(i) / 12));
    touch.Drag(path, frames);
    // The finger stays on the field until the cube hangs still over it (at most a second);
    // it drops in when let go.
    auto moving = [&] {
      const engine::Vector3 v = k->rb->velocity();
      return std::hypot(v.x, v.z) > 0.1f * t->w;
    };
    for (int i = 0; i < 50 && !k->pole && moving(); ++i) touch.Hold(1);
    touch.Hold(5);
    touch.Release();
    world.RunFrames(10);
  }
};

class PlayTest : public ::testing::Test, public PlayBoard {
 protected:
  void SetUp() override { Init(); }
};

}  // namespace play
