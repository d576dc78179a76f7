// Base of every interface screen (menu, score, options, notices...). A screen is a direct
// child node of the screen manager (GUIs); its visibility is its node's active flag and
// its opacity the alpha of the canvas group on that node. Buttons in the content are bound
// to the operations below by name; the link operations start the routine of the same name
// plus "Cor", and since those routines are virtual, the screen carrying the button decides
// what happens.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"
#include "platform/ui/canvas_group.h"

class GUIplansza : public engine::Component {
  ENGINE_COMPONENT(GUIplansza)

 public:
  // Seconds of the zoom in and out.
  static constexpr float ZoomDuration = 0.4f;
  // Delay before muting, in seconds, so the button's own click is still heard.
  static constexpr float MuteDelay = 0.2f;

  // The canvas group on the screen's own node, or none; looked up by RegisterScreen.
  engine::Ref<engine::CanvasGroup> uiPanel;
  // The hash of the screen node's name (GUIs::Hash).
  std::int32_t hashName = 0;

  // Quit() runs this first so that the controller ends without saving progress or
  // uploading the log. The controller installs it; none installed means nothing to tell.
  static void SetQuitWithoutSaveHook(std::function<void()> hook);

  // --- link operations and their routines ---
  virtual void Share();
  virtual engine::Routine ShareCor();
  virtual void Achievements();
  virtual void Leaderboards();
  virtual void Like();
  virtual engine::Routine LikeCor();
  virtual void Rate();
  virtual engine::Routine RateCor();
  virtual void IcloudLoad();
  virtual void LogOut();
  virtual void MoreGames();
  virtual engine::Routine MoreGamesCor();
  // Muted: unmute at once. Not muted: mute after MuteDelay.
  virtual void AudioToggle();

  // --- transitions ---
  void SetAlpha(float value);
  void CutIn();
  void CutOut();
  void ZoomIn();
  void ZoomOut();
  void Close();
  void FadeIn(float duration);
  void FadeOut(float duration);
  // The end of a fade-out: stops the tweens and hides the screen.
  void Disable();
  // Stops every tween on the screen's node. A zoom stopped half way puts the screen back
  // to its full size, so the next zoom does not take a shrunken size as the full one.
  void StopAllFades();

  std::int32_t GetHashName() const { return hashName; }

  // --- services for buttons ---
  // Whether any network is reachable; if not, shows the "No Internet" notice.
  bool InternetReachable();
  void DeleteAllPrefs();
  void Quit();

  // Finds the canvas group and hashes the node's name. GUIs runs it at registration, when
  // the screen may still be inactive; it runs again, with the same result, on Awake.
  void RegisterScreen();

  void Awake() override;
  void OnEnable() override;

 private:
  // Starts the routine by its name, so StopCoroutine("ShareCor") and the like reach it.
  void StartLinkRoutine(const char* name, engine::Routine routine);
  void SendLinkEvent(const char* name);
  void BeginZoom();

  bool zooming_ = false;
  engine::Vector3 fullScale_{1, 1, 1};
};
