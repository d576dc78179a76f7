/*
 * Gives screens their shared button operations, transitions and registration. A link operation
 * sends an analytics event and, where it has one, starts a virtual routine that does nothing here
 * beyond waiting a frame. The transitions share three things: the node's active flag, the tweens
 * on the node and a delayed call to Disable, so each way of showing a screen cancels that call
 * first. RegisterScreen has to run before any transition, since without uiPanel alpha changes are
 * ignored and zooms fall back to plain showing and hiding.
 */
#include "screens/gui_plansza.h"

#include <string>
#include <utility>

#include "content/audio_manager.h"
#include "game/prefs.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/reachability.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"
#include "screens/guis.h"

ENGINE_REGISTER(GUIplansza, engine::Component) {
  ENGINE_METHOD(Share);
  ENGINE_METHOD(Achievements);
  ENGINE_METHOD(Leaderboards);
  ENGINE_METHOD(Like);
  ENGINE_METHOD(Rate);
  ENGINE_METHOD(IcloudLoad);
  ENGINE_METHOD(LogOut);
  ENGINE_METHOD(MoreGames);
  ENGINE_METHOD(AudioToggle);
  ENGINE_METHOD(SetAlpha);
  ENGINE_METHOD(CutIn);
  ENGINE_METHOD(CutOut);
  ENGINE_METHOD(ZoomIn);
  ENGINE_METHOD(ZoomOut);
  ENGINE_METHOD(Close);
  ENGINE_METHOD(FadeIn);
  ENGINE_METHOD(FadeOut);
  ENGINE_METHOD(Disable);
  ENGINE_METHOD(StopAllFades);
  ENGINE_METHOD(DeleteAllPrefs);
  ENGINE_METHOD(Quit);
}

namespace {

// A static inside the function is built on first use, so the hook can be installed from another
// file's static initialisation too.
std::function<void()>& QuitWithoutSaveHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void GUIplansza::SetQuitWithoutSaveHook(std::function<void()> hook) {
  QuitWithoutSaveHook() = std::move(hook);
}

// --- link operations ---

void GUIplansza::StartLinkRoutine(const char* name, engine::Routine routine) {
  StartCoroutine(name, std::move(routine));
}

void GUIplansza::SendLinkEvent(const char* name) {
  engine::Analytics::CustomEvent(name, {{"lang", Prefs::GetString(Prefs::Lang).value_or("")}});
}

void GUIplansza::Share() {
  engine::Debug::Log("Share");
  SendLinkEvent("Share");
  StartLinkRoutine("ShareCor", ShareCor());
}

// The co_await is what makes this a coroutine; an override replaces the whole body. LikeCor,
// RateCor and MoreGamesCor follow the same pattern.
engine::Routine GUIplansza::ShareCor() { co_await engine::NextFrame{}; }

void GUIplansza::Achievements() {
  engine::Debug::Log("Achievements");
  SendLinkEvent("Achievements");
}

void GUIplansza::Leaderboards() {
  engine::Debug::Log("Leaderboards");
  SendLinkEvent("Leaderboards");
}

void GUIplansza::Like() {
  SendLinkEvent("Like");
  StartLinkRoutine("LikeCor", LikeCor());
}

engine::Routine GUIplansza::LikeCor() { co_await engine::NextFrame{}; }

void GUIplansza::Rate() {
  SendLinkEvent("Rate");
  StartLinkRoutine("RateCor", RateCor());
}

engine::Routine GUIplansza::RateCor() { co_await engine::NextFrame{}; }

void GUIplansza::IcloudLoad() {
  engine::Debug::Log("IcloudLoad");
  SendLinkEvent("IcloudLoad");
}

void GUIplansza::LogOut() { engine::Debug::Log("LogOut"); }

void GUIplansza::MoreGames() {
  SendLinkEvent("MoreGames");
  StartLinkRoutine("MoreGamesCor", MoreGamesCor());
}

engine::Routine GUIplansza::MoreGamesCor() {
  engine::Debug::Log("MoreGamesCor");
  co_await engine::NextFrame{};
}

void GUIplansza::AudioToggle() {
  AudioManager* audio = AudioManager::instance();
  if (!audio) return;
  if (Prefs::GetBool(Prefs::Muted)) {
    audio->UnmuteSound();
  } else {
    // Scheduled on the audio manager, not on this screen, so the delay is not tied to a screen
    // that may close meanwhile.
    audio->Invoke("MuteSound", MuteDelay);
  }
}

// --- transitions ---

void GUIplansza::SetAlpha(float value) {
  if (uiPanel) uiPanel->alpha = value;
}

void GUIplansza::CutIn() {
  // A screen asked to show must not vanish when an earlier fade-out runs out.
  CancelInvoke("Disable");
  node()->SetActive(true);
  SetAlpha(1);
}

void GUIplansza::CutOut() {
  node()->SetActive(false);
  SetAlpha(0);
}

void GUIplansza::Close() { CutOut(); }

void GUIplansza::BeginZoom() {
  // Only the first of overlapping zooms records the scale. If ZoomOut starts while ZoomIn has
  // reached 0.3 of a full size of 1, fullScale_ stays 1; recording again would make 0.3 the new
  // full size.
  if (!zooming_) fullScale_ = node()->localScale();
  zooming_ = true;
}

void GUIplansza::ZoomIn() {
  CancelInvoke("Disable");
  node()->SetActive(true);
  if (!uiPanel) return;
  SetAlpha(1);
  BeginZoom();
  node()->SetLocalScale(engine::Vector3(0));
  // The tween's callbacks can run after the screen is destroyed, so they hold a Ref and test it
  // instead of capturing `this`.
  engine::Ref<GUIplansza> self(this);
  engine::Tween::Scale(node(), fullScale_, ZoomDuration)
      .SetEase(engine::Ease::OutBack)
      .OnComplete([self] {
        if (self) self->zooming_ = false;
      });
}

void GUIplansza::ZoomOut() {
  if (!uiPanel) {
    // Never asked for by the game; hiding at once is the closest match.
    CutOut();
    return;
  }
  BeginZoom();
  engine::Ref<GUIplansza> self(this);
  engine::Tween::Scale(node(), engine::Vector3(0), ZoomDuration)
      .SetEase(engine::Ease::InBack)
      .OnComplete([self] {
        if (!self) return;
        self->zooming_ = false;
        // CutIn and FadeIn do not touch the scale, so a screen left at zero would stay invisible
        // the next time either one showed it.
        self->node()->SetLocalScale(self->fullScale_);
        self->node()->SetActive(false);
      });
}

// Does not activate the node: the caller does that first, as GUIs::SetActiveGUI does. Alpha starts
// from 0 whatever it was before.
void GUIplansza::FadeIn(float duration) {
  CancelInvoke("Disable");
  engine::Tween::Cancel(node());
  engine::Ref<GUIplansza> self(this);
  engine::Tween::Value(node(), 0.f, 1.f, duration, [self](float a) {
    if (self) self->SetAlpha(a);
  });
}

void GUIplansza::FadeOut(float duration) {
  engine::Tween::Cancel(node());
  // A fade-out started again restarts its timing as well.
  CancelInvoke("Disable");
  // The tween only changes alpha; this call is what makes the node inactive, so until it runs the
  // screen still counts as active.
  Invoke("Disable", duration);
  engine::Ref<GUIplansza> self(this);
  engine::Tween::Value(node(), 1.f, 0.f, duration, [self](float a) {
    if (self) self->SetAlpha(a);
  });
}

void GUIplansza::Disable() {
  StopAllFades();
  node()->SetActive(false);
}

void GUIplansza::StopAllFades() {
  engine::Tween::Cancel(node());
  if (zooming_) {
    zooming_ = false;
    node()->SetLocalScale(fullScale_);
  }
}

// --- services ---

bool GUIplansza::InternetReachable() {
  // Any kind of connection counts as reachable. It says nothing about whether a particular server
  // answers.
  if (engine::Reachability::InternetReachability() != engine::NetworkReachability::NotReachable) {
    engine::Debug::Log("INTERNET dziala");
    return true;
  }
  engine::Debug::Log("NO INTERNET");
  if (GUIs* guis = GUIs::instance()) guis->SetActiveGUI("No Internet", true, Transition::Cut, 1);
  return false;
}

void GUIplansza::DeleteAllPrefs() {
  engine::Debug::Log("DeleteAllPrefs");
  Prefs::DeleteAll();
  Prefs::Save();
}

void GUIplansza::Quit() {
  // The test is needed because calling an empty std::function throws. The hook runs before the
  // quit request so that it can still affect how the game ends.
  if (QuitWithoutSaveHook()) QuitWithoutSaveHook()();
  engine::Engine::Get().RequestQuit();
}

// --- life cycle ---

void GUIplansza::RegisterScreen() {
  // An override of Awake has to call the base version to keep this lookup, as GUI_ParentalGate
  // does.
  uiPanel = node()->GetComponent<engine::CanvasGroup>();
  hashName = GUIs::Hash(node()->name);
}

void GUIplansza::Awake() { RegisterScreen(); }

void GUIplansza::OnEnable() { engine::Debug::Log("GUI: " + node()->name + " OnEnable()", node()); }
