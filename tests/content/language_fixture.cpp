// The language tests' world: generated content served on loopback, a game scene in code.
#include "language_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "board/kostka_menu.h"
#include "content/lang_shop_settings.h"
#include "game/register_types.h"
#include "platform/assets/resources.h"
#include "platform/core/engine.h"
#include "platform/net/reachability.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/utf8.h"
#include "support/bundle_source.h"

namespace langtest {

namespace fs = std::filesystem;

// Turns the generated content tree into what a language test runs against. ContentDir finds the
// tree, BuildBundles copies chosen files through per-bundle source folders into the server's root,
// and StartServer points AssetBundleManager at that server. MakeLanguage results go into
// BuildGame, which wires stages, panels and controllers together and fills the pointers that
// ScreenShown and Slot read later, so it has to run before Slot. RunRoutine drives coroutines on a
// helper node inside the same scene.
fs::path ContentDir() {
  // The variable wins only if it is non-empty and its folder holds "resources"; otherwise the
  // search below runs.
  if (const char* v = std::getenv("TESSARO_CONTENT_DIR");
      v && *v && fs::exists(fs::path(v) / "resources"))
    return v;
  std::error_code ec;
  // If the link can't be read the path is empty and the loop is skipped, so the failure below is
  // still reported.
  for (fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path(); !dir.empty();
       dir = dir.parent_path()) {
    if (fs::exists(dir / "content" / "resources" / "LogoStudio.png")) return dir / "content";
    // The parent of the root is the root itself, so without this break the walk would never end.
    if (dir == dir.root_path()) break;
  }
  // This failure is not fatal: the caller goes on with an empty path.
  ADD_FAILURE() << "no generated content above the test program: build the \"content\" target";
  return {};
}

namespace {

void Copy(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  std::error_code ec;
  // Overwriting lets a file be copied onto an existing one, as when BuildBundles runs again in the
  // same folder. A failed copy marks the test failed but does not stop it.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  EXPECT_FALSE(ec) << from << ": " << ec.message();
}

}  // namespace

}  // namespace langtest

// Owns the routines that the tests run.
class LangTestRoutineRunner : public engine::Component {
  ENGINE_COMPONENT(LangTestRoutineRunner)
};
ENGINE_REGISTER(LangTestRoutineRunner, engine::Component) {}

namespace langtest {

void LanguageWorld::SetUp() {
  RegisterGameTypes();
  engine::Resources::SetRoot(ContentDir() / "resources");
  world.NewScene("game");
}

void LanguageWorld::TearDown() {
  // The resource root and the reachability override are static settings that outlive the fixture,
  // so they are put back here or the next test would inherit them.
  engine::Resources::SetRoot({});
  engine::Reachability::SetOverride(std::nullopt);
}

void LanguageWorld::StartServer(const ServerContent& c) {
  // The bundles are in place before the server starts, so its first request can already find them.
  // The assertions below leave only this function; a calling test continues unless it checks for a
  // fatal failure itself.
  BuildBundles(c);
  const fs::path root = folder.path / "root";
  std::string error;
  ASSERT_TRUE(server.Start({root, folder.path / "uploads"}, error)) << error;
  // "http://127.0.0.1:PORT/Tessaro": the host is what comes before "/Tessaro".
  const std::string base = server.baseUrl();
  AssetBundleManager::SetServerHost(base.substr(0, base.rfind("/Tessaro")));
  ASSERT_EQ(AssetBundleManager::MyServerAndroid(), base);
}

void LanguageWorld::BuildBundles(const ServerContent& c) {
  const fs::path bundles = ContentDir() / "bundles";
  const fs::path root = folder.path / "root";
  const fs::path src = folder.path / "src";
  {
    test::BundleSource s(src / "obrazki");
    for (const auto& p : c.pictures)
      Copy(bundles / "obrazki" / (p + ".png"), s.folder() / (p + ".png"));
    s.Build(root / "obrazki");
  }
  {
    test::BundleSource s(src / "sprites");
    for (const auto& a : c.atlases) {
      Copy(bundles / "sprites" / (a + ".png"), s.folder() / (a + ".png"));
      Copy(bundles / "sprites" / (a + ".atlas.json"), s.folder() / (a + ".atlas.json"));
    }
    // Independent of `c.atlases`: the source is read from the generated content, so "kreda" need
    // not be in the list.
    if (c.withGen9) {
      Copy(bundles / "sprites" / "kreda.png", s.folder() / "Gen9kreda.png");
      nlohmann::json atlas =
          nlohmann::json::parse(test::ReadFileText(bundles / "sprites" / "kreda.atlas.json"));
      // The sprites inside must be renamed along with the files: "x" becomes "Gen9x". The rest of
      // the atlas description is kept as it was.
      for (auto& sprite : atlas["sprites"])
        sprite["name"] = "Gen9" + sprite["name"].get<std::string>();
      test::WriteFileText(s.folder() / "Gen9kreda.atlas.json", atlas.dump());
    }
    s.Build(root / "sprites");
  }
  if (c.withTextures) {
    test::BundleSource s(src / "textures");
    for (const auto& e : fs::directory_iterator(bundles / "textures")) {
      const std::string name = e.path().filename().string();
      // The underscore ends the style's name, so "kreda" takes "kreda_a.png" but not
      // "kreda2_a.png".
      for (const auto& style : c.textureStyles)
        if (name.starts_with(style + "_")) Copy(e.path(), s.folder() / name);
    }
    s.Build(root / "textures");
  }
  if (c.withVoice) {
    test::BundleSource s(src / "lektor-pl");
    for (const auto& w : c.voiceWords)
      Copy(bundles / "lektor-pl" / (w + ".wav"), s.folder() / (w + ".wav"));
    for (const auto& e : fs::directory_iterator(bundles / "lektor-pl")) {
      // Length counts code points, not bytes: "Ą" takes two bytes in UTF-8 and still counts as one
      // letter, while "cat" is skipped here and comes only from `voiceWords`. Entries of
      // `lettersLeftOut` must equal the file's stem exactly, capitals included.
      const std::string stem = e.path().stem().string();
      // The letters: one character (one code point), in capitals.
      if (engine::Utf8::Length(stem) != 1 || c.lettersLeftOut.count(stem)) continue;
      Copy(e.path(), s.folder() / e.path().filename());
    }
    s.Build(root / "lektor-pl");
  }
}

LangShopSettings* LanguageWorld::MakeLanguage(const std::string& code,
                                              const std::vector<std::vector<std::string>>& groups) {
  engine::Node* n = engine::Node::Create(LangShopSettings::kNodeNamePrefix + code);
  auto* s = n->AddComponent<LangShopSettings>();
  s->texts = {{"capital_letters", "AĄBCDEFGHIJKLŁMNOÓPRSŚTUWYZŹŻ"},
              {"small_letters", "aąbcdefghijklłmnoóprsśtuwyzźż"},
              {"ParentalGateTxt1", "Dla rodziców"},
              {"ParentalGateTxt2", "Przytrzymaj\\nwszystkie trzy \\u0141apki"},
              {"authors", "Zespół"},
              {"aboutText", "O grze. {AUTHORS}. Dzięki! {AUTHORS}"},
              {"textToShare", "Mam {score} punktów"},
              {"productNameGoogle", "Tessaro"},
              {"urlVideoAd", "video/Vobo-PL.mp4"},
              {"MusicOn", "Muzyka: tak"},
              {"MusicOff", "Muzyka: nie"},
              {"VOon", "Lektor: tak"},
              {"VOoff", "Lektor: nie"},
              {"RestartGame", "Od nowa"},
              {"RestartPopup", "Na pewno?"}};
  // The last entry has no "|" separator, unlike the two before it.
  s->local = {"Ą|u+0104", "Ł|u+0141", "zepsuty"};
  for (std::size_t i = 0; i < groups.size(); ++i) {
    WordGroup g;
    // Group numbers start at 1: groups[0] becomes group 1.
    g.groupNr = static_cast<int>(i) + 1;
    g.words = groups[i];
    s->grupyWyrazow.push_back(g);
  }
  return s;
}

void LanguageWorld::BuildGame(const std::vector<StageSpec>& stages,
                              const std::vector<LangShopSettings*>* languages) {
  engine::Node* canvas = engine::Node::Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  engine::Node* g = engine::Node::Create("GUIs", canvas);
  g->AddComponent<engine::RectTransform>();
  for (const char* name : {"Black", "Language", "No Internet"}) {
    engine::Node* s = engine::Node::Create(name, g);
    s->AddComponent<engine::RectTransform>();
    s->AddComponent<engine::CanvasGroup>();
    s->AddComponent<GUIplansza>();
  }
  // Added after its three screens, so they are already its children when the component comes to
  // life.
  guis = g->AddComponent<GUIs>();

  engine::Node* t = engine::Node::Create("Tessaro");
  // Made inactive before the component is added and never activated here; the tests use its fields
  // directly.
  t->SetActive(false);
  tessaro = t->AddComponent<Tessaro>();

  engine::Node* menuCanvas = engine::Node::Create("CanvasWordSpaceMenu");
  menuCanvas->AddComponent<engine::RectTransform>();
  for (std::size_t i = 0; i < stages.size(); ++i) {
    // Pads to two digits: i = 8 gives "09", i = 9 gives "10".
    const std::string nr = (i < 9 ? "0" : "") + std::to_string(i + 1);
    engine::Node* en = engine::Node::Create("Etap" + nr);
    Etap* etap = en->AddComponent<Etap>();
    etap->etap = static_cast<int>(i) + 1;
    etap->czyDuze = stages[i].czyDuze;

    engine::Node* cube = engine::Node::Create("KostkaMenu" + nr);
    auto* renderer = cube->AddComponent<engine::MeshRenderer>();
    auto texture = std::make_shared<engine::Texture>(stages[i].texture, 4, 4);
    auto material = std::make_shared<engine::Material>();
    material->SetMainTexture(texture.get());
    renderer->SetSharedMaterial(material);
    // The material was given only a raw texture pointer, so the fixture keeps the owning pointers
    // for as long as the test lasts.
    cubeTextures.push_back(texture);
    cubeMaterials.push_back(material);
    auto* kostkaMenu = cube->AddComponent<KostkaMenu>();
    // The cube and its stage point at each other; both links are set by hand here.
    kostkaMenu->etap = etap;
    etap->kostkaMenu = kostkaMenu;

    engine::Node* pn = engine::Node::Create("PanelEtap" + nr, menuCanvas);
    pn->AddComponent<engine::RectTransform>();
    auto* panel = pn->AddComponent<PanelEtap>();
    for (int j = 0; j < stages[i].slots; ++j) {
      engine::Node* sn = engine::Node::Create("Word0" + std::to_string(j + 1), pn);
      sn->AddComponent<engine::RectTransform>();
      sn->AddComponent<engine::Image>();
      engine::Node* ramka = engine::Node::Create("Ramka", sn);
      ramka->AddComponent<engine::RectTransform>();
      engine::Node* obraz = engine::Node::Create("Obraz", ramka);
      obraz->AddComponent<engine::RectTransform>();
      auto* obrazImage = obraz->AddComponent<engine::Image>();
      engine::Node* litery = engine::Node::Create("Litery", sn);
      litery->AddComponent<engine::RectTransform>();
      engine::Node* wzor = engine::Node::Create("LiteraWzor", litery);
      // Switched off before its Image is added, so it is not shown itself; the slot gets that
      // Image as `literaWzor`.
      wzor->SetActive(false);
      wzor->AddComponent<engine::RectTransform>()->sizeDelta = {12, 12};
      auto* wzorImage = wzor->AddComponent<engine::Image>();
      auto* slot = sn->AddComponent<PanelWord>();
      slot->etap = etap;
      slot->obraz = obrazImage;
      slot->literaWzor = wzorImage;
      panel->words.emplace_back(slot);
    }
    etap->panelEtap = panel;
    tessaro->etapy.emplace_back(etap);
    // The same stages in the same order as in `tessaro->etapy`; Slot looks them up here by
    // position.
    etapy.push_back(etap);
  }

  engine::Node* ln = engine::Node::Create("LanguageController");
  // Kept inactive until the settings are listed, so that the controller does not wake with an
  // incomplete list. With null `languages` nothing is added here.
  ln->SetActive(false);
  lc = ln->AddComponent<LanguageController>();
  if (languages)
    for (LangShopSettings* s : *languages) lc->langShopSettings.emplace_back(s);
  ln->SetActive(true);
}

bool LanguageWorld::RunUntilReal(const std::function<bool()>& pred, double seconds) {
  return world.RunUntilReal(pred, seconds);
}

void LanguageWorld::StartRoutine(engine::Routine routine, std::shared_ptr<bool> done) {
  engine::Node* n = engine::Node::Create("RoutineRunner");
  auto* runner = n->AddComponent<LangTestRoutineRunner>();
  // The routine and the flag are parameters, not captures, because a coroutine keeps its
  // parameters in its own frame. Captures would live in the lambda, which is gone once
  // StartRoutine returns while the coroutine is still running.
  auto wrapper = [](engine::Routine r, std::shared_ptr<bool> d) -> engine::Routine {
    co_await std::move(r);
    *d = true;
  };
  runner->StartCoroutine(wrapper(std::move(routine), std::move(done)));
}

bool LanguageWorld::RunRoutine(engine::Routine routine, double realSeconds) {
  // Shared, because after a timeout the routine is not stopped here and may still set the flag
  // when this function has returned.
  auto done = std::make_shared<bool>(false);
  StartRoutine(std::move(routine), done);
  return RunUntilReal([&] { return *done; }, realSeconds);
}

// False as well before BuildGame has made the screens.
bool LanguageWorld::ScreenShown(const std::string& name) { return guis && guis->isActiveGUI(name); }

int LanguageWorld::ErrorCount(const std::string& message) const {
  int n = 0;
  // The whole message must match, and logs of other types with the same text are not counted.
  for (const auto& l : world.logs())
    if (l.type == engine::LogType::Error && l.message == message) ++n;
  return n;
}

// `stage` counts from 1 and `j` from 0: Slot(2, 0) is the first word of the second stage. A number
// out of range throws from at(), including stage 0, whose -1 turns into a huge index.
PanelWord* LanguageWorld::Slot(int stage, int j) {
  return etapy.at(static_cast<std::size_t>(stage - 1))
      ->panelEtap->words.at(static_cast<std::size_t>(j))
      .get();
}

}  // namespace langtest
