// The loader: company board, title or first-start slide show, jingle, the main bundles
// with a progress bar, then the game scene.
#include "content/gui_loader.h"

#include <algorithm>

#include "content/asset_bundle_manager.h"
#include "content/lang_data_loader.h"
#include "content/language_controller.h"
#include "game/prefs.h"
#include "game/tessaro.h"
#include "game/tessaro_settings_host.h"
#include "platform/assets/bundle_cache.h"
#include "platform/assets/content_folder.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/net/reachability.h"
#include "platform/tween/tween.h"
#include "screens/log_controller.h"

// Takes the game from its first screen to the moment the game scene is let in. Start calls Begin,
// which either shows the board for a missing network and runs WaitForNetwork, or goes through
// Prepare to LoadGameScene. Both routines run under the name "LoadGameScene", so a new Begin stops
// whichever is active. The game scene loads in the background and is held back while the bundles
// are fetched one after another and the bar moves. noInternet marks a start that is stuck, retry_
// one that was begun again, and asyncLoad outlives a restart so that the scene load is not
// requested twice.
ENGINE_REGISTER(GUI_Loader, engine::Component) {
  ENGINE_FIELD(planszaVantor);
  ENGINE_FIELD(planszaLoader);
  ENGINE_FIELD(obrazekTytulowy);
  ENGINE_FIELD(slideShow);
  ENGINE_FIELD(progressBar);
  ENGINE_FIELD(forgroundBlack);
  ENGINE_FIELD(text);
  ENGINE_FIELD(textRetry);
  ENGINE_FIELD(podpis);
  ENGINE_FIELD(steps);
  ENGINE_FIELD(titles);
  ENGINE_FIELD(spriteLogo);
  ENGINE_FIELD(fadeSeconds);
}

namespace {

void Show(const engine::Ref<engine::Node>& n, bool show) {
  if (n) n->SetActive(show);
}

// For a component the whole node is switched, not just the component.
template <typename T>
void Show(const engine::Ref<T>& c, bool show) {
  if (c) c->node()->SetActive(show);
}

bool NetworkDown() {
  return engine::Reachability::InternetReachability() == engine::NetworkReachability::NotReachable;
}

}  // namespace

std::string GUI_Loader::LoaderText(std::string_view key, const char* fallback) {
  const std::string code = Prefs::GetString(Prefs::Lang).value_or("");
  const std::filesystem::path dir = engine::ContentFolder::Root() / "languages";
  // With "PL" stored this tries PL.json, then EN.json, then the built-in fallback. With no
  // language stored the empty code is skipped and English comes first.
  for (const std::string& c : {code, std::string("EN")}) {
    if (c.empty()) continue;
    if (auto t = LangDataLoader::Text(dir / (c + ".json"), key)) return *t;
  }
  return fallback;
}

void GUI_Loader::Awake() {
  // Stays set until Start, so that a resume arriving in between cannot run Begin early.
  isAwaking = true;
  if (podpis) podpis->text = LoaderText("presents", kPresents);
  LogController* lc = LogController::instance();
  engine::Debug::Log(
      "LogController Start: " + (lc ? lc->node()->name + " (LogController)" : std::string("null")),
      node());
  engine::Debug::Log("Loader Awake()" + std::string(110, '_'), node());
  engine::Debug::Log(std::string("Version: ") + TessaroSettingsHost::kAppVersion, node());
  engine::Debug::Log(std::string("Engine: ") + TessaroSettingsHost::kEngineVersion, node());
  engine::Debug::Log(TessaroSettingsHost(nullptr).DeviceReport(), node());
}

void GUI_Loader::Start() {
  isAwaking = false;
  Begin();
}

void GUI_Loader::SetRetryLine(const std::string& line) {
  if (textRetry) textRetry->text = line;
}

void GUI_Loader::Begin() {
  if (text) text->text.clear();
  SetRetryLine({});
  noInternet = false;
  isFreshStart = false;
  // Stopped by name before anything is started, so a resume cannot leave two loads or two slide
  // shows running side by side.
  StopCoroutine("LoadGameScene");
  StopCoroutine("ObrazkiSlideShow");

  const std::optional<std::string> lang = Prefs::GetString(Prefs::Lang);
  engine::Debug::Log("Prefs.Lang.GetString()=" + lang.value_or(""), node());
  // The network is checked here just for a start without a stored language. With one stored,
  // loading goes ahead even offline, and a bundle that fails is retried inside LoadGameScene.
  if ((!lang || lang->empty()) && NetworkDown()) {
    // The loader board says so (with the logo of a first start) and keeps checking.
    if (text) text->text = LoaderText("loaderNoInternet", kNoInternet);
    // Lets OnApplicationPause try again at once on a resume.
    noInternet = true;
    if (slideShow) slideShow->sprite = spriteLogo;
    Show(obrazekTytulowy, false);
    Show(slideShow, true);
    Show(progressBar, false);
    Show(planszaVantor, false);
    Show(planszaLoader, true);
    StartCoroutine("LoadGameScene", WaitForNetwork());
    return;
  }
  Prepare(lang);
  StartCoroutine("LoadGameScene", LoadGameScene());
}

void GUI_Loader::Prepare(const std::optional<std::string>& lang) {
  if (!lang || lang->empty()) {
    if (slideShow) slideShow->sprite = spriteLogo;
    Show(obrazekTytulowy, false);
    Show(slideShow, true);
    // A first start begins with nothing cached.
    engine::BundleCache::ClearCache();
    // Makes LoadGameScene run the slide show once it gets to "textures".
    isFreshStart = true;
  } else {
    engine::Sprite* tytul = nullptr;
    for (const auto& t : titles)
      if (t && t->name == LanguageController::kTitlePrefix + *lang) {
        tytul = t.get();
        break;
      }
    if (!tytul) engine::Debug::LogError("tytulLogo = NULL", node());
    if (obrazekTytulowy) obrazekTytulowy->sprite = tytul;
    Show(obrazekTytulowy, true);
    Show(slideShow, false);
  }
  Show(progressBar, true);

  myServer = LanguageController::ServerBase();
  if (forgroundBlack) {
    // The black lies over the boards and fades off them.
    forgroundBlack->node()->SetActive(true);
    forgroundBlack->color.a = 1;
    // A fade left from an earlier attempt would go on writing the same alpha.
    engine::Tween::Cancel(forgroundBlack.get());
    engine::Tween::Value(forgroundBlack.get(), 1.f, 0.f, fadeSeconds,
                         [black = forgroundBlack](float a) {
                           if (black) black->color.a = a;
                         })
        .OnComplete([black = forgroundBlack] {
          if (black) black->node()->SetActive(false);
        });
  }
  // A retried start goes on from the loader board it is already showing.
  if (!Prefs::GetBool(Prefs::ChangingLanguage) && !retry_) {
    Show(planszaVantor, true);
    Show(planszaLoader, false);
  }
  // Five equal shares of the bar: one for the scene load and one for each of up to four bundles.
  // This replaces a value set in the scene.
  steps = 5;
}

engine::Routine GUI_Loader::RetryCountdown() {
  // Shows 3, 2, 1 for a second each. The closing line is left standing; how long it stays is up to
  // the caller.
  for (int left = kRetrySeconds; left > 0; --left) {
    SetRetryLine(engine::Format(LoaderText("loaderTryingAgainIn", kTryingAgainIn), left));
    co_await engine::WaitSeconds(1);
  }
  SetRetryLine(LoaderText("loaderTryingAgain", kTryingAgain));
}

engine::Routine GUI_Loader::WaitForNetwork() {
  // Waits before it checks, because Begin has just found the network down. One round takes 3 + 1 =
  // 4 seconds.
  do {
    co_await RetryCountdown();
    // The child sees it try.
    co_await engine::WaitSeconds(kTryingSeconds);
  } while (NetworkDown());
  engine::Debug::Log("INTERNET dziala", node());
  // Has to be set before Prepare and LoadGameScene, which both read it to leave out the company
  // board.
  retry_ = true;
  if (text) text->text.clear();
  SetRetryLine({});
  noInternet = false;
  Prepare(Prefs::GetString(Prefs::Lang));
  // Awaited here instead of started anew, so the load goes on as part of the routine that Begin
  // can stop by name.
  co_await LoadGameScene();
}

engine::Routine GUI_Loader::LoadGameScene() {
  // Bundles are counted from the start again, also on a retry.
  curStep = 0;
  const bool changing = Prefs::GetBool(Prefs::ChangingLanguage);
  if (!changing && !retry_) co_await engine::WaitSeconds(kCompanyBoardSeconds);

  Show(planszaVantor, false);
  Show(planszaLoader, true);
  clipLength = 0;
  const std::optional<std::string> lang = Prefs::GetString(Prefs::Lang);
  if (lang) {
    engine::ResourceResult<engine::AudioClip> clip =
        engine::Resources::TryLoad<engine::AudioClip>("audio/zintaro-" + *lang);
    auto* source = planszaLoader ? planszaLoader->GetComponent<engine::AudioSource>() : nullptr;
    if (clip && source) {
      source->clip = clip.asset;
      source->Play();
    }
    // The length counts even when there is no source to play the clip.
    if (clip) clipLength = clip.asset->length();
  }
  // A jingle of 5 s keeps its 5, one of 1.2 s or a missing one is raised to 3.
  clipLength = std::max(clipLength, kMinClipLength);

  // A retry after a failure keeps the scene load that is already under way.
  if (!asyncLoad) {
    asyncLoad = engine::Engine::Get().LoadSceneAsync(kGameScene);
    // Holds the loaded scene back until the end of this routine, when the bundles are there and
    // the jingle has had its time.
    asyncLoad->allowSceneActivation = false;
  }
  // The jingle's length is measured from here further down, so time spent on downloads counts
  // towards it.
  time = engine::Time::time();
  if (progressBar) progressBar->SetValue(0);
  co_await engine::WaitSeconds(1);

  auto bar = [this] { return progressBar ? progressBar->value() : 0.f; };
  const float n = static_cast<float>(steps);
  // With activation held back the wait ends at 0.9, not at 1. The scene's share of the bar
  // therefore stays below 0.9 / 5 = 0.18.
  while (asyncLoad->progress < 0.9f) {
    AnimateBar(bar(), asyncLoad->progress / n, 0.3f);
    co_await engine::NextFrame();
  }

  if (!changing) {
    AssetBundleManager* manager = AssetBundleManager::instance();
    // The callbacks test this reference first, as a download may answer after the loader is gone.
    engine::Ref<GUI_Loader> self(this);
    auto failed = [self] {
      if (self) self->ObrazkiOnFailed();
    };
    // The narrator of the stored language comes with the main bundles: the game scene
    // cannot start without it, and here the child sees the board and its retry line.
    std::vector<std::string> names = {"sprites", "obrazki", "textures"};
    // Without a stored language there are three bundles, and their part of the bar ends at 3/5 +
    // 1/5 = 0.8 instead of 1.
    if (lang && !lang->empty()) names.push_back(LanguageController::VoiceBundle(*lang));
    for (const std::string& name : names) {
      ++curStep;
      const bool textures = name == "textures";
      // The slide show takes its pictures from "obrazki", which comes earlier in the list and has
      // been waited for by now. Changing the order of the names would leave it without pictures.
      if (textures && isFreshStart) StartCoroutine("ObrazkiSlideShow", ObrazkiSlideShow());
      const AssetConfig::OnComplete complete =
          textures ? AssetConfig::OnComplete([self](engine::AssetBundle* b) {
            if (self) self->ObrazkiOnComplete(b);
          })
                   : AssetConfig::OnComplete();
      auto known = manager->m_configs.find(name);
      std::shared_ptr<AssetConfig> record;
      if (known != manager->m_configs.end() && known->second && known->second->failed) {
        // A bundle that failed before (this start is a retry) is asked for once more.
        record = known->second;
        manager->ReloadAssetBundle(name, complete, failed);
      } else {
        record = manager->LoadAssetBundle(myServer, name, complete, failed, false);
        // A known bundle answers nothing; it is waited for (at once when it is there).
        if (!record && known != manager->m_configs.end()) record = known->second;
      }
      // No new record and no earlier one either: there is nothing to wait for.
      if (!record) continue;
      // Goes on until the bundle is there, with no limit on attempts. The same record is read
      // throughout, so ReloadAssetBundle has to update that object and not put another in its
      // place.
      while (!record->succeeded) {
        if (record->failed) {
          // The status says what is wrong; the retry line counts down to the next try.
          co_await RetryCountdown();
          manager->ReloadAssetBundle(name, complete, failed);
          // Shown a moment also when the attempt fails at once.
          co_await engine::WaitSeconds(kTryingSeconds);
          continue;
        }
        // The second bundle at half its download aims at 2/5 + 0.5/5 = 0.5.
        AnimateBar(bar(), curStep / n + record->progress / n, 0.3f);
        co_await engine::NextFrame();
      }
      // ObrazkiOnFailed set this during a failed attempt. Clearing it after success takes the
      // message away and keeps a resume from restarting a load that is going well.
      if (noInternet) {
        noInternet = false;
        if (text) text->text.clear();
        SetRetryLine({});
      }
    }
  }

  // What is left of the jingle: 5 s long with 3.2 s gone leaves 1.8 s. If its time is already
  // over, a short 0.3 s is used.
  float t = clipLength - (engine::Time::time() - time);
  if (t < 0) t = 0.3f;
  AnimateBar(bar(), 0.9f, t);
  co_await engine::WaitSeconds(t);

  if (text) text->text.clear();
  AnimateBar(bar(), 1, 0.3f);
  co_await engine::WaitSeconds(0.3f);

  // The search is not limited to this scene, so listeners of other scenes are left alone. The
  // loader's own go quiet before the game scene comes in.
  for (engine::AudioListener* listener :
       engine::Engine::Get().FindObjectsOfType<engine::AudioListener>())
    if (listener->node()->scene() == node()->scene()) listener->SetEnabled(false);
  asyncLoad->allowSceneActivation = true;
}

// The callers pass the bar's present value as `start`, so a new target carries on from where the
// bar stands.
void GUI_Loader::AnimateBar(float start, float end, float duration) {
  if (!progressBar) return;
  engine::Tween::Cancel(progressBar->node());
  if (!(start < end)) return;  // the bar never moves back
  engine::Tween::Value(progressBar.get(), start, end, duration,
                       [bar = progressBar](float v) {
                         if (bar) bar->SetValue(v);
                       })
      .SetEase(engine::Ease::InOutSine)
      .OnComplete([bar = progressBar, end] {
        // Ends exactly on the target, whatever the last step of the tween gave.
        if (bar) bar->SetValue(end);
      });
}

engine::Routine GUI_Loader::ObrazkiSlideShow() {
  AssetBundleManager* manager = AssetBundleManager::instance();
  engine::AssetBundle* bundle = manager->GetBundle("obrazki");
  if (!bundle) co_return;
  std::vector<std::string> names = bundle->GetAllAssetNames();
  // Fisher-Yates from the last position down to the second.
  for (std::size_t i = names.size(); i-- > 1;) {
    // The upper bound is exclusive, hence the + 1: with ten names the first draw is from 0 to 9,
    // so a name may also keep its place. Lists of no or one name skip the loop.
    const auto j = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(i) + 1));
    std::swap(names[i], names[j]);
  }
  for (const std::string& name : names) {
    // Fetched anew for each slide because the bundle may be unloaded during the wait; the show
    // then ends. After one pass through the names the last picture stays.
    engine::AssetBundle* current = manager->GetBundle("obrazki");
    if (!current) co_return;
    if (slideShow) slideShow->sprite = manager->GetAsset<engine::Sprite>(current, name);
    co_await engine::WaitSeconds(kSlideSeconds);
  }
}

// Just a log entry: LoadGameScene learns of success from the bundle's record, not from this call.
void GUI_Loader::ObrazkiOnComplete(engine::AssetBundle* bundle) {
  engine::Debug::Log("Wczytany asset bundle: " + (bundle ? bundle->name : std::string("null")),
                     node());
}

// Shows the status and marks the start as stuck, but starts no retry; the waiting loop in
// LoadGameScene does that.
void GUI_Loader::ObrazkiOnFailed() {
  engine::Debug::LogWarning("Nie udalo sie wczytac AssetBundle!!!!", node());
  if (text) text->text = LoaderText("loaderCheckWifi", kCheckWifi);
  noInternet = true;
}

void GUI_Loader::OnApplicationPause(bool paused) {
  if (isAwaking) return;
  if (paused) {
    engine::Debug::Log("Przejscie do backgroundu", node());
    return;
  }
  // A resume restarts just a stuck start; one that is loading normally is left to run.
  if (noInternet) {
    // Set before Begin, because Prepare decides by it whether to bring the company board back.
    retry_ = true;
    Begin();
  }
}
