// The loader scene's screen: the company board, then the title picture (or, on the very
// first start, the logo and a quick slide show of the word pictures), the title jingle,
// the main bundles and the stored language's narrator downloaded while a progress bar
// runs, and the game scene let in.
// Without a network, or when a bundle cannot be had, the loader board says so and tries
// again by itself every few seconds (a resume also tries at once); it goes on as soon as
// the network or the server answers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset_bundle.h"
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/type_info.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

class GUI_Loader : public engine::Component {
  ENGINE_COMPONENT(GUI_Loader)

 public:
  // The status lines' and the caption's texts when the language data has none.
  static constexpr const char* kNoInternet = "NO INTERNET";
  static constexpr const char* kCheckWifi = "Check your WIFI connection.";
  // The retry line under the status: "{0}" is the seconds left before the next attempt.
  static constexpr const char* kTryingAgainIn = "Trying again in {0} s";
  static constexpr const char* kTryingAgain = "Trying again...";
  static constexpr int kRetrySeconds = 3;
  static constexpr float kTryingSeconds = 1;  // "Trying again..." stays at least this long
  static constexpr const char* kPresents = "presents";
  static constexpr float kCompanyBoardSeconds = 4;
  static constexpr float kMinClipLength = 3;  // seconds the loader board stays at least
  static constexpr float kSlideSeconds = 0.1f;
  static constexpr int kGameScene = 1;

  engine::Ref<engine::Node> planszaVantor;  // the company board
  engine::Ref<engine::Node> planszaLoader;  // title, slide show, bar, status; the jingle's source
  engine::Ref<engine::Image> obrazekTytulowy;
  engine::Ref<engine::Image> slideShow;
  engine::Ref<engine::Slider> progressBar;
  engine::Ref<engine::Image> forgroundBlack;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Text> textRetry;  // the retry line under the status
  engine::Ref<engine::Text> podpis;     // the company board's caption ("presents")
  int steps = 5;
  int curStep = 0;
  std::vector<engine::Ref<engine::Sprite>> titles;  // "TessaroTytul" + code
  engine::Ref<engine::Sprite> spriteLogo;
  float time = 0;  // game time at which the game scene started loading
  std::shared_ptr<engine::AsyncOperation> asyncLoad;
  float clipLength = 0;  // seconds of the jingle, at least kMinClipLength
  bool isFreshStart = false;
  std::string myServer;
  bool isAwaking = false;
  bool noInternet = false;
  // Seconds the black foreground takes to fade off the boards.
  float fadeSeconds = 0.5f;

  engine::Routine LoadGameScene();
  engine::Routine ObrazkiSlideShow();
  // A first start without a network: checks again every kRetrySeconds until there is
  // one, then loads as a first start does.
  engine::Routine WaitForNetwork();
  // Counts the retry line down from kRetrySeconds and ends saying it tries again.
  engine::Routine RetryCountdown();
  void AnimateBar(float start, float end, float duration);
  void ObrazkiOnComplete(engine::AssetBundle* bundle);
  void ObrazkiOnFailed();

  // A text of the stored language (English before one is chosen) from its language file.
  static std::string LoaderText(std::string_view key, const char* fallback);

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;

 private:
  // The start behaviour; run again on a resume after a network failure.
  void Begin();
  // What Begin shows once a start can load: the title or the first start's logo, the
  // boards and the black fading off them.
  void Prepare(const std::optional<std::string>& lang);
  void SetRetryLine(const std::string& line);
  // Set once a start was retried: the company board is not shown again.
  bool retry_ = false;
};
