/*
 * Tests the share flow from text to saved picture: filling the score into the text, choosing a
 * store link, composing interface over scene, writing the JPEG, and handing picture and text to
 * the desktop. The plain tests call the static helpers directly. The fixture tests build a small
 * game in SetUp, open the share screen through SetActiveGUI, and then read its fields, the files
 * on disk, the logs and what the headless renderer recorded. Much of what they touch is reached
 * through static calls (screen size, resource root, share launcher), so each setup is paired with
 * a reset. The last test repeats the composition with an OpenGL backend and is skipped when no
 * context can be opened.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "content/audio_manager.h"
#include "game/tessaro.h"
#include "platform/assets/image_decoder.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/gl_picture.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/services/share_sheet.h"
#include "platform/store/paths.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "screens/fake_settings_host.h"
#include "screens/gui_menu.h"
#include "screens/gui_share.h"
#include "screens/screens_fixture.h"
#include "screens/screenshot_grabber.h"
#include "screens/screenshots_kwb.h"
#include "screens/share_controller.h"
#include "support/tone_file.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;

// A file that cannot be opened comes back as an empty vector, not as an error, so a caller that
// compares sizes has to check for empty first.
std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Records a failure with the decoder's message but still returns the null pointer, since a gtest
// ASSERT cannot be used in a function that returns a value. Callers assert on the result before
// they read pixels.
std::unique_ptr<engine::Texture> DecodeFile(const fs::path& file) {
  const auto bytes = ReadBytes(file);
  std::string error;
  auto t = engine::ImageDecoder::Decode("jpg", bytes.data(), bytes.size(), error);
  EXPECT_TRUE(t) << error;
  return t;
}

// Compares red, green and blue separately and ignores alpha. The default tolerance leaves room for
// JPEG loss; pictures that never went through a file can be held to a tighter one.
bool Near(const engine::Texture::Pixel& p, int r, int g, int b, int tolerance = 6) {
  return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
         std::abs(p[2] - b) <= tolerance;
}

// The solid clear colour is the whole picture of such a camera under the headless renderer, so the
// colour passed here is what the pixel checks expect. Give the interface camera a higher depth
// than the scene's.
engine::Camera* MakeCamera(const std::string& name, Color background, float depth = 0) {
  auto* c = engine::Node::Create(name)->AddComponent<engine::Camera>();
  c->clearFlags = engine::CameraClearFlags::SolidColor;
  c->backgroundColor = background;
  c->depth = depth;
  return c;
}

TEST(ShareTexts, TheScoreGoesIntoEveryPlaceholder) {
  struct Case {
    const char* name;
    std::string text;
    int score;
    std::string filled;
  };
  // "Two" fails if only the first placeholder is replaced, "None" if text without one is altered,
  // and "Zero" if a score of 0 is treated as no score.
  const std::vector<Case> cases = {
      {"One", "Mam {score} punktow!", 120, "Mam 120 punktow!"},
      {"Two", "{score} + {score}", 7, "7 + 7"},
      {"None", "Gramy w Tessaro", 99, "Gramy w Tessaro"},
      {"Zero", "{score}", 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GUI_Share::FillText(c.text, c.score), c.filled);
  }
}

TEST(ShareTexts, TheLinkLineNamesThisPlatformsStore) {
  test::TestWorld world;
  world.NewScene();
  auto* menu = engine::Node::Create("Menu")->AddComponent<GUI_Menu>();
  menu->rateGooglePlayURL = "https://play.example/tessaro";
  menu->rateAppleURL = "https://apps.example/tessaro";
  using P = SettingsHost::DevicePlatform;
  EXPECT_EQ(GUI_Share::BuildShareLink(P::Android, menu), "Link: \nhttps://play.example/tessaro");
  EXPECT_EQ(GUI_Share::BuildShareLink(P::IOS, menu), "Link: \nhttps://apps.example/tessaro");
  // Without a store page there is no link line at all.
  EXPECT_EQ(GUI_Share::BuildShareLink(P::Desktop, menu), "");
  EXPECT_EQ(GUI_Share::BuildShareLink(P::MacOS, menu), "");
  // Android would have a link, so the empty result here comes from the missing menu, which holds
  // the store addresses.
  EXPECT_EQ(GUI_Share::BuildShareLink(P::Android, nullptr), "");
}

// The interface is laid over the scene by its own alpha, on the pixels read back from the
// target (the headless renderer clears them to each camera's colour).
TEST(Screenshots, TheInterfaceLiesOverTheSceneByItsAlpha) {
  test::TestWorld world;
  world.NewScene();
  engine::Screen::SetResolution(64, 48);
  engine::Camera* scene = MakeCamera("Scene", {1, 0, 0, 1});
  struct Case {
    const char* name;
    float alpha;
    int r, g, b;
  };
  // Each channel is scene * (1 - alpha) + interface * alpha. At 0.5 both red and blue come to
  // 127.5, so 128 and 127 with a tolerance of 1 accept rounding either way. At 0 the camera's blue
  // must leave no trace.
  const std::vector<Case> cases = {
      {"Transparent", 0, 255, 0, 0}, {"Half", 0.5f, 128, 0, 127}, {"Opaque", 1, 0, 0, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Camera* ui = MakeCamera(std::string("UI") + c.name, {0, 0, 1, c.alpha}, 1);
    auto picture = ScreenshotGrabber::Compose(*scene, ui, 64, 48);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(Near(picture->GetPixel(10, 10), c.r, c.g, c.b, 1));
    // The composed picture is opaque whatever alpha the interface had.
    EXPECT_EQ(picture->GetPixel(10, 10)[3], 255);
    // As a file: a JPEG of the screen's size, replacing the earlier one.
    const std::string path = ScreenshotGrabber::Grab("ScreenShot", scene, ui, 85);
    EXPECT_EQ(path, (engine::Paths::PersistentDataPath() / "ScreenShot.jpg").string());
    EXPECT_TRUE(world.HasLog("Took screenshot to: " + path));
    // Reading the file back checks what was written, not just the returned path. The colours get
    // the wider default tolerance because JPEG is lossy.
    auto file = DecodeFile(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->width(), 64);
    EXPECT_EQ(file->height(), 48);
    EXPECT_TRUE(Near(file->GetPixel(32, 24), c.r, c.g, c.b));
    // Each case makes its own interface camera; this one is switched off so that only the next
    // case's is active beside the scene.
    ui->node()->SetActive(false);
  }
  // Undoes the 64 x 48 set above, so that later tests do not inherit it.
  engine::Screen::Reset();
}

TEST(Screenshots, AHigherQualityMakesABiggerFile) {
  test::TestWorld world;
  world.NewScene();
  engine::Screen::SetResolution(64, 48);
  // A picture with detail: the layover of a half-transparent interface on a strong colour.
  engine::Camera* scene = MakeCamera("Scene", {0.9f, 0.4f, 0.1f, 1});
  engine::Camera* ui = MakeCamera("UI", {0.1f, 0.2f, 0.9f, 0.37f}, 1);
  // Same cameras and same size for both files; only the quality differs, 5 against 100.
  const auto low = ReadBytes(ScreenshotGrabber::Grab("Low", scene, ui, 5));
  const auto high = ReadBytes(ScreenshotGrabber::Grab("High", scene, ui, 100));
  // An unreadable file reads as empty, and any file at all would then pass as bigger.
  ASSERT_FALSE(low.empty());
  EXPECT_GT(high.size(), low.size());
  engine::Screen::Reset();
}

// The game as the share screen finds it: the controller with its cameras and score, the
// interface canvas drawn by the interface camera, a score overlay, the menu and the share
// screen itself.
class ShareFixture : public ScreensFixture {
 protected:
  void SetUp() override {
    // The capture tests expect pictures of exactly this size.
    engine::Screen::SetResolution(80, 60);
    MakeAudio();
    // The backgrounds tell the cameras apart in a capture: 0.5 becomes about 128, so the board
    // reads as (0, 128, 0) and the menu as (128, 0, 128). The interface camera clears with alpha
    // 0, which lets the scene through and also marks its pass for ColoursDrawnIntoTheTarget.
    board = MakeCamera("CameraPlansza", {0, 0.5f, 0, 1});
    menuCamera = MakeCamera("CameraMenu", {0.5f, 0, 0.5f, 1});
    uiCamera = MakeCamera("CameraUI", {0, 0, 0, 0}, 5);
    engine::Node* tn = engine::Node::Create("Tessaro");
    tn->SetActive(false);  // found, never started: only its fields are read
    controller = tn->AddComponent<Tessaro>();
    controller->cameraPlansza = board;
    controller->cameraMenu = menuCamera;
    controller->cameraUI = uiCamera;
    controller->score = 42;

    canvas->AddComponent<engine::RectTransform>();
    auto* c = canvas->AddComponent<engine::Canvas>();
    // Virtual, and called from SetUp when the object is fully constructed, so a derived fixture's
    // override decides the mode.
    c->renderMode = CanvasMode();
    c->worldCamera = uiCamera;
    c->planeDistance = 5;
    engine::UiSystem::Get();
    score = AddScreen("Score");
    Fill(score, kScoreColor);
    menu = AddScreen<GUI_Menu>("Menu");
    menu->rateGooglePlayURL = "https://play.example/tessaro";
    menu->rateAppleURL = "https://apps.example/tessaro";
    Fill(menu, kMenuColor);
    share = AddScreen<GUI_Share>("Share");
    Fill(share, kShareColor);
    share->guiMenu = menu;
    share->canvasGroup = share->node()->GetComponent<engine::CanvasGroup>();
    share->subject = "Tessaro";
    share->textToShare = "Mam {score} punktow w Tessaro!";
    share->rawImage =
        engine::Node::Create("Preview", share->node())->AddComponent<engine::RawImage>();
    share->textTytul = engine::Node::Create("Tytul", share->node())->AddComponent<engine::Text>();
    share->textOpis = engine::Node::Create("Opis", share->node())->AddComponent<engine::Text>();
    Build();
    // Score and menu start open and the share screen stays closed: opening it is what triggers a
    // capture, so each test does that itself.
    guis->SetActiveGUI("Score", true);
    guis->SetActiveGUI("Menu", true);
    world.RunFrames(1);
    // Drops the sounds and logs of the setup, so that the tests can check exact counts.
    world.playedClips().Clear();
    world.ClearLogs();
  }

  // The game's interface canvas is a screen overlay; a canvas can also be drawn by the
  // interface camera itself.
  virtual engine::RenderMode CanvasMode() const { return engine::RenderMode::ScreenSpaceCamera; }

  // MakeAudio points the resource root into this test's data folder; neither the root nor anything
  // loaded from it may reach the next test.
  void TearDown() override {
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot({});
    engine::Screen::Reset();
  }

  // Builds a small resource folder with a generated shutter tone and the project's own mixer, then
  // an AudioManager that uses them. The tests count the sound by its file name without the
  // extension, "shutter".
  void MakeAudio() {
    const fs::path root = world.dataDir() / "resources";
    std::string error;
    ASSERT_TRUE(test::WriteTone(root / "shutter.wav", {.seconds = 0.2, .hz = 700}, &error))
        << error;
    fs::create_directories(root / "audio");
    fs::copy_file(test::TestWorld::SourceDir() / "resources/audio/main.mixer",
                  root / "audio/main.mixer");
    // Has to come before the Load below, whose path is relative to this root.
    engine::Resources::SetRoot(root);
    engine::Node* an = engine::Node::Create("AudioManager");
    // Kept inactive until the mixer is assigned, so the component never becomes active without
    // one.
    an->SetActive(false);
    auto* audio = an->AddComponent<AudioManager>();
    audio->mixer = engine::Resources::Load<engine::AudioMixer>("audio/main");
    an->SetActive(true);
    audio->LoadClips("");
  }

  // Gives a screen a solid square of its own colour. The square is a child of the screen's node,
  // and its colour is how a capture is checked for that screen.
  static void Fill(GUIplansza* screen, Color color) {
    engine::Node* n = engine::Node::Create("Fill", screen->node());
    auto* rt = n->AddComponent<engine::RectTransform>();
    rt->sizeDelta = {20, 20};
    n->AddComponent<engine::Image>()->color = color;
  }

  // Which of the screens' colours the interface camera's pass into the target drew, and
  // the overlay canvases drawn since the backend's last frame began.
  std::vector<Color> ColoursDrawnIntoTheTarget() const {
    std::vector<Color> out;
    // Needs the headless backend, which records what it was asked to draw; the lists of passes and
    // overlays exist only there.
    auto* backend =
        dynamic_cast<engine::NullRenderBackend*>(&engine::RenderSystem::Current()->backend());
    auto add = [&](const engine::VertexBatch& batch) {
      // Vertices with zero alpha would show nothing, so they do not count as drawn.
      for (const auto& v : batch.vertices)
        if (v.color.a > 0) out.push_back(v.color);
    };
    for (const auto& pass : backend->passes()) {
      if (pass.background.a != 0) continue;  // only the interface camera clears transparent
      for (const auto& batch : pass.ui) add(batch);
    }
    // An overlay canvas is in no camera's pass. Adding the overlays lets the same check serve both
    // canvas modes.
    for (const auto& batch : backend->overlays()) add(batch);
    return out;
  }
  // Alpha is left out of the comparison, so a screen caught halfway through a fade still counts as
  // drawn.
  static bool Has(const std::vector<Color>& colours, Color c) {
    for (const Color& x : colours)
      if (std::abs(x.r - c.r) < 1e-3f && std::abs(x.g - c.g) < 1e-3f && std::abs(x.b - c.b) < 1e-3f)
        return true;
    return false;
  }

  // Opens the share screen and looks at what was drawn for its capture. First it shows that the
  // menu can be detected at all; otherwise its absence later would prove nothing.
  void CheckTheCaptureLeavesOutTheMenuAndTheShareScreen() {
    // A frame with everything on screen draws the menu: the check below can see it.
    world.RunFrames(1);
    auto* backend =
        dynamic_cast<engine::NullRenderBackend*>(&engine::RenderSystem::Current()->backend());
    ASSERT_TRUE(Has(ColoursDrawnIntoTheTarget(), kMenuColor));

    backend->BeginFrame();  // forget the frame's passes; the capture's come next
    // The capture happens inside this call. The drawn colours are read straight after it, before
    // another frame can add passes of its own.
    guis->SetActiveGUI("Share", true, Transition::Fade, 1);
    const std::vector<Color> drawn = ColoursDrawnIntoTheTarget();
    // The score must be there: an empty capture would also lack the menu and the share screen.
    EXPECT_TRUE(Has(drawn, kScoreColor));
    EXPECT_FALSE(Has(drawn, kMenuColor));
    EXPECT_FALSE(Has(drawn, kShareColor));
  }

  // Has finds a screen by colour alone, so these must stay distinct from each other. As chosen,
  // any two differ by a full 1 in two channels.
  static constexpr Color kScoreColor{1, 1, 0, 1};
  static constexpr Color kMenuColor{0, 1, 1, 1};
  static constexpr Color kShareColor{1, 0, 1, 1};

  FakeSettingsHost host;
  // Plain pointers to components in the scene, filled by SetUp; the fixture does not delete them.
  engine::Camera* board = nullptr;
  engine::Camera* menuCamera = nullptr;
  engine::Camera* uiCamera = nullptr;
  Tessaro* controller = nullptr;
  GUIplansza* score = nullptr;
  GUI_Menu* menu = nullptr;
  GUI_Share* share = nullptr;
};

// The same screens on a screen-overlay canvas, as the game has them.
class OverlayShareFixture : public ShareFixture {
 protected:
  engine::RenderMode CanvasMode() const override { return engine::RenderMode::ScreenSpaceOverlay; }
};

TEST_F(OverlayShareFixture, TheCaptureHasTheOverlayInterfaceWithoutTheMenuAndTheShareScreen) {
  CheckTheCaptureLeavesOutTheMenuAndTheShareScreen();
}

TEST_F(ShareFixture, TheCaptureLeavesOutTheMenuAndTheShareScreen) {
  CheckTheCaptureLeavesOutTheMenuAndTheShareScreen();
  // A failed ASSERT in the helper returns only from the helper, so the test has to stop itself
  // here.
  if (HasFatalFailure()) return;
  // Afterwards the menu is back and the screen shows the capture.
  EXPECT_TRUE(menu->node()->activeSelf());
  EXPECT_EQ(world.playedClips().Count("shutter"), 0);  // starts with the next frame
  world.RunFrames(1);
  EXPECT_EQ(world.playedClips().Count("shutter"), 1);
  ASSERT_NE(share->rawImage->texture.get(), nullptr);
  EXPECT_EQ(share->rawImage->texture->width(), 80);
  EXPECT_EQ(share->rawImage->texture->height(), 60);
  EXPECT_EQ(share->path, (engine::Paths::PersistentDataPath() / "ScreenShot.jpg").string());
  // The bytes the screen keeps for sharing are the file's own, not a second encoding.
  EXPECT_EQ(share->bytes, ReadBytes(share->path));
  EXPECT_TRUE(world.HasLog(share->path));
}

TEST_F(ShareFixture, TheBoardShowsWhenItsCameraIsOnElseTheMenu) {
  struct Case {
    const char* name;
    bool boardActive;
    int r, g, b;
  };
  for (const Case& c :
       std::vector<Case>{{"Board", true, 0, 128, 0}, {"Menu", false, 128, 0, 128}}) {
    SCOPED_TRACE(c.name);
    // The menu's camera stays on in both cases, so the first one also shows that the board wins
    // when both are on.
    board->node()->SetActive(c.boardActive);
    // Closing first makes the next call a real opening with a fresh capture. In the first round
    // the screen is already closed.
    guis->SetActiveGUI("Share", false);
    guis->SetActiveGUI("Share", true, Transition::Fade, 1);
    // Away from the score overlay in the middle.
    auto picture = DecodeFile(share->path);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(Near(picture->GetPixel(5, 5), c.r, c.g, c.b)) << int(picture->GetPixel(5, 5)[0]);
  }
}

TEST_F(ShareFixture, EachShareCarriesTheScoreOfItsOwnMoment) {
  guis->SetActiveGUI("Share", true, Transition::Fade, 1);
  EXPECT_EQ(share->textOpis->text, "Mam 42 punktow w Tessaro!");
  EXPECT_EQ(share->textTytul->text, "Tessaro");
  EXPECT_EQ(share->shareLink, "");  // the desktop has no store
  guis->SetActiveGUI("Share", false);
  controller->score = 57;
  // Changed between two openings, so a link worked out once and kept would still be empty below.
  host.platform = SettingsHost::DevicePlatform::Android;
  guis->SetActiveGUI("Share", true, Transition::Fade, 1);
  EXPECT_EQ(share->filledText(), "Mam 57 punktow w Tessaro!");
  // The template must keep its placeholder. Were it filled in place, the first 42 would replace it
  // and the second share could not show 57.
  EXPECT_EQ(share->textToShare, "Mam {score} punktow w Tessaro!");
  EXPECT_EQ(share->shareLink, "Link: \nhttps://play.example/tessaro");
}

// Stands in for the desktop while it lives: the pictures folder is redirected through the
// environment, and launches are recorded in `launched` instead of being run. The launcher captures
// `this`, so the destructor has to remove it before the object goes.
class ShareSheetSeam {
 public:
  explicit ShareSheetSeam(const fs::path& pictures) {
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    engine::ShareSheet::SetLauncher([this](const std::vector<std::string>& argv, std::string&) {
      launched.push_back(argv);
      // Reports success, so the share carries on as if the program had started.
      return true;
    });
  }
  ~ShareSheetSeam() {
    engine::ShareSheet::SetLauncher(nullptr);
    unsetenv("XDG_PICTURES_DIR");
  }
  std::vector<std::vector<std::string>> launched;
};

TEST_F(ShareFixture, TheShareButtonHandsPictureAndTextToTheShareSheet) {
  ShareSheetSeam sheet(world.dataDir() / "Pictures");
  guis->SetActiveGUI("Share", true, Transition::Fade, 1);
  share->ShareNow();
  // An assertion, because the next check indexes the first launch.
  ASSERT_EQ(sheet.launched.size(), 1u);
  const fs::path folder = world.dataDir() / "Pictures" / "Tessaro";
  EXPECT_EQ(sheet.launched[0], (std::vector<std::string>{"xdg-open", folder.string()}));
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
  // Directory order is unspecified. With equal stems, sorting by path puts the .jpg before the
  // .txt.
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].extension(), ".jpg");
  EXPECT_EQ(ReadBytes(files[0]), share->bytes);
  EXPECT_EQ(files[1].extension(), ".txt");
  // The shared stem is what ties a text to its picture in the folder.
  EXPECT_EQ(files[0].stem(), files[1].stem());
  // Subject, blank line, filled text, newline. No link line follows, as the desktop has no store.
  EXPECT_EQ(ReadText(files[1]), "Tessaro\n\nMam 42 punktow w Tessaro!\n");
  EXPECT_EQ(world.CountEvents("social_share"), 1);
  EXPECT_TRUE(world.LastEvent("social_share")->parameters.empty());
  // The parent is told where the picture went.
  EXPECT_EQ(share->textOpis->text, "Saved in " + folder.string());
}

TEST_F(ShareFixture, AShareThatCannotSaveSaysSoAndCountsNothing) {
  // The pictures folder is a file: nothing can be saved under it.
  const fs::path blocked = world.dataDir() / "NotAFolder";
  { std::ofstream(blocked) << "x"; }
  ShareSheetSeam sheet(blocked);
  share->textShareFailed = "Nie zapisano.";
  guis->SetActiveGUI("Share", true, Transition::Fade, 1);
  share->ShareNow();
  // The save fails before anything is launched, so no folder is opened and no share event is
  // counted.
  EXPECT_TRUE(sheet.launched.empty());
  EXPECT_EQ(share->textOpis->text, "Nie zapisano.");
  EXPECT_EQ(world.CountEvents("social_share"), 0);
}

TEST_F(ShareFixture, TheShareControllerCapturesFirstThenOpensTheScreen) {
  auto* controllerNode = engine::Node::Create("ShareController");
  auto* sc = controllerNode->AddComponent<ShareController>();
  EXPECT_EQ(ShareController::instance(), sc);
  // Only hides the menu at first. The capture and the opening of the share screen both come with
  // the next frame, which is why the checks on either side of RunFrames differ.
  sc->ShareScore();
  EXPECT_FALSE(menu->node()->activeSelf());  // hidden until the end of the frame
  EXPECT_FALSE(share->node()->activeSelf());
  world.RunFrames(1);
  EXPECT_TRUE(menu->node()->activeSelf());
  EXPECT_TRUE(share->node()->activeSelf());
  // Two captures: the controller's, then the share screen's own, into the same file.
  EXPECT_EQ(world.CountLogs("Took screenshot to: "), 2);
  // Sounds start with the frame after they are requested, so the share screen's shutter needs one
  // more frame to be counted.
  world.RunFrames(1);
  EXPECT_EQ(world.playedClips().Count("shutter"), 2);
  EXPECT_EQ(share->textOpis->text, "Mam 42 punktow w Tessaro!");
}

TEST(ScreenshotTool, SaysItOnlyWorksInTheEditor) {
  test::TestWorld world;
  world.NewScene();
  engine::Node::Create("Tool")->AddComponent<ScreenshotsKWB>()->Grab();
  EXPECT_TRUE(world.HasLog("Ta funkcja dziala tylko w Edytorze"));
}

// The same composition drawn by OpenGL: a half-transparent blue square and an opaque
// green one on the interface's canvas, over a red scene; the canvas drawn by the interface
// camera, and as the game has it, a screen overlay over what that camera drew.
TEST(ScreenshotPictures, TheInterfaceIsLaidOverTheSceneOnRealPixels) {
  struct Case {
    const char* name;
    engine::RenderMode mode;
  };
  const Case cases[] = {{"drawn by the interface camera", engine::RenderMode::ScreenSpaceCamera},
                        {"screen overlay", engine::RenderMode::ScreenSpaceOverlay}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld world;
    constexpr int kW = 160, kH = 120;
    // Clears the size left by the previous round before setting this one.
    engine::Screen::Reset();
    engine::Screen::SetResolution(kW, kH);
    std::string skip;
    auto backend = test::OpenPictureBackend(kW, kH, skip);
    // The skip leaves the whole test, so without a context neither mode is checked.
    if (!backend) GTEST_SKIP() << "no OpenGL context: " << skip;
    // Replaces the world's backend before the scene is made, so everything below is drawn by
    // OpenGL. The render system takes ownership of it.
    engine::RenderSystem::Install(world.engine(), std::move(backend));
    world.NewScene("picture");
    engine::Camera* scene = MakeCamera("Scene", {1, 0, 0, 1});
    // The two masks share no bit: bit 0 for the scene camera, bit 5 for the interface's.
    scene->cullingMask = 1;
    engine::Camera* ui = MakeCamera("UI", {0, 0, 0, 0}, 1);
    ui->cullingMask = 1 << 5;
    engine::Node* cn = engine::Node::Create("Canvas");
    cn->AddComponent<engine::RectTransform>();
    auto* canvas = cn->AddComponent<engine::Canvas>();
    canvas->renderMode = c.mode;
    canvas->worldCamera = ui;
    canvas->planeDistance = 5;
    // Positions are offsets from the canvas centre. The square at -40 is 40 wide, so in the
    // 160-pixel picture it covers x from 20 to 60, with its middle at 40, where the colour is
    // sampled.
    auto square = [&](const char* name, engine::Vector2 at, Color color) {
      engine::Node* n = engine::Node::Create(name, cn);
      auto* rt = n->AddComponent<engine::RectTransform>();
      rt->sizeDelta = {40, 40};
      rt->SetAnchoredPosition(at);
      n->AddComponent<engine::Image>()->color = color;
    };
    square("Half", {-40, 0}, {0, 0, 1, 0.5f});
    square("Opaque", {40, 0}, {0, 1, 0, 1});
    // Lets the engine process the new canvas and squares once before they are composed.
    world.RunFrames(1);
    auto picture = ScreenshotGrabber::Compose(*scene, ui, kW, kH);
    ASSERT_TRUE(picture);
    const Color half = test::AverageColor(*picture, kW / 2 - 40, kH / 2);
    const Color opaque = test::AverageColor(*picture, kW / 2 + 40, kH / 2);
    // Pixel (5, 5) lies outside both squares, so it must show the untouched red scene.
    const Color bare = test::AverageColor(*picture, 5, 5);
    // Half of the scene stays; the blue comes in by the interface's alpha.
    EXPECT_NEAR(half.r, 0.5f, 0.05f);
    // The bounds are wide on purpose: blue comes to 0.5 if alpha is applied once and to 0.5 * 0.5
    // = 0.25 if it is applied both in the target and in the layover. Both pass; missing or full
    // blue does not.
    EXPECT_GT(half.b, 0.2f);
    EXPECT_LT(half.b, 0.55f);
    EXPECT_NEAR(opaque.g, 1.0f, 0.05f);
    EXPECT_NEAR(opaque.r, 0.0f, 0.05f);
    EXPECT_NEAR(bare.r, 1.0f, 0.02f);
    EXPECT_NEAR(bare.b, 0.0f, 0.02f);
  }
  engine::Screen::Reset();
}

}  // namespace
