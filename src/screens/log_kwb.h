// The on-screen debug console of the screen "KWB Debugger": every logged message with a
// green time stamp and, for warnings and errors, the level and stack trace in yellow; the
// newest 10,000 characters are kept. It opens with the file log's backlog, shows the frame
// rate, can be dragged about, and its buttons switch it, clear it, hide the button bar and
// choose whether it opens when the game starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/text.h"

class fpsCounter;

class LogKWB : public engine::Component, public engine::PointerHandler {
  ENGINE_COMPONENT(LogKWB)

 public:
  // Characters (not bytes) the buffer keeps.
  static constexpr std::size_t kMaxCharacters = 10000;

  std::string text;                     // the console buffer
  engine::Ref<engine::Node> log;        // the console panel
  engine::Ref<engine::Node> buttons;    // the button bar
  engine::Ref<engine::Text> logLabel;   // shows `text`
  engine::Ref<engine::Text> fpsLabel;   // shows the frame rate
  engine::Ref<fpsCounter> fps_counter;  // the meter it reads; found at start when unset

  // Switches logging on and opens the panel of the scene's console (the controller calls
  // it at start when the stored flag asks for it). The console's own button runs the same
  // for its own panel.
  static void AktywujLog();
  void DezaktywujLog();
  void Switch();
  void AddText(const std::string& t);
  void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type);
  void ClearLog();
  void ButtonsToggle();
  void RunDebuggerOnAwakeToggle();
  void SetTimeScale() {}

  // The record as the console shows it, for a given "HH:mm:ss" time.
  static std::string ConsoleRecord(std::string_view logString, std::string_view stackTrace,
                                   engine::LogType type, std::string_view time);
  // The last `maxCharacters` UTF-8 characters of `s` (all of it when shorter).
  static std::string LastCharacters(const std::string& s, std::size_t maxCharacters);

  unsigned HandledPointerEvents() const override { return kDrag; }
  void OnDrag(engine::PointerEventData& eventData) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

  // AktywujLog for this console: what its own button runs (registered as "AktywujLog").
  void ActivateHere();

 private:
  std::uint64_t logToken_ = 0;
};
