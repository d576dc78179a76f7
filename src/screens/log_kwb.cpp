/*
 * Collects engine log messages in one capped text buffer and mirrors it to a label. While the
 * component is enabled, its subscription passes entries to HandleLog, which formats them with
 * ConsoleRecord and hands them to AddText, where the buffer is trimmed and the label updated.
 * Awake registers the instance for the static AktywujLog and loads the log file through the same
 * AddText. Opening and closing toggle the panel node and leave the subscription alone.
 */
#include "screens/log_kwb.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "game/fps_counter.h"
#include "game/prefs.h"
#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "platform/ui/pointer_event_data.h"
#include "screens/log_controller.h"

ENGINE_REGISTER(LogKWB, engine::Component) {
  ENGINE_FIELD(text);
  ENGINE_FIELD(log);
  ENGINE_FIELD(buttons);
  ENGINE_FIELD(logLabel);
  ENGINE_FIELD(fpsLabel);
  ENGINE_FIELD(fps_counter);
  type.Method("AktywujLog", &LogKWB::ActivateHere);
  ENGINE_METHOD(DezaktywujLog);
  ENGINE_METHOD(Switch);
  ENGINE_METHOD(ClearLog);
  ENGINE_METHOD(ButtonsToggle);
  ENGINE_METHOD(RunDebuggerOnAwakeToggle);
  ENGINE_METHOD(SetTimeScale);
}

namespace {

// Built on the first call, so it does not depend on the order in which static objects of different
// files are initialised.
engine::SingletonRef<LogKWB>& Console() {
  static engine::SingletonRef<LogKWB> ref;
  return ref;
}

}  // namespace

std::string LogKWB::LastCharacters(const std::string& s, std::size_t maxCharacters) {
  if (s.size() <= maxCharacters) return s;  // fewer bytes than that: fewer characters too
  // Walk back over whole characters: continuation bytes are 10xxxxxx.
  std::size_t count = 0;
  // Cutting at a plain byte offset could split a character. For "aż" (3 bytes) and a limit of 1,
  // `at` goes from 3 to 2, skips that continuation byte to 1, and "ż" comes back whole.
  std::size_t at = s.size();
  while (at > 0 && count < maxCharacters) {
    --at;
    while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
    ++count;
  }
  return s.substr(at);
}

std::string LogKWB::ConsoleRecord(std::string_view logString, std::string_view stackTrace,
                                  engine::LogType type, std::string_view time) {
  const std::string date = "<color=#0f0>[" + std::string(time) + "]</color>";
  return LogController::BuildRecord(logString, stackTrace, type, date, "<color=#ff0>", "</color>");
}

void LogKWB::Awake() {
  Console().Set(this);
  if (Prefs::GetBool(Prefs::RunDebuggerOnGamaAwake)) {
    ActivateHere();
  } else {
    DezaktywujLog();
  }
  // Drops whatever the field held, so the buffer starts from the file, or empty when the file
  // cannot be opened.
  text.clear();
  // The backlog of the file, this run's earlier lines included.
  const std::filesystem::path file = LogController::LogFilePath();
  std::ifstream in(file, std::ios::binary);
  if (in)
    AddText(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

void LogKWB::OnEnable() {
  // A non-zero token means already subscribed; subscribing again would add each message twice.
  if (logToken_) return;
  logToken_ = engine::Debug::Subscribe(
      [this](const engine::LogEntry& e) { HandleLog(e.message, e.stackTrace, e.type); });
}

void LogKWB::OnDisable() {
  if (logToken_) engine::Debug::Unsubscribe(logToken_);
  logToken_ = 0;
}

// The subscribed lambda captures `this`, so it must be removed before the object goes. After an
// earlier OnDisable the token is zero and nothing happens.
void LogKWB::OnDestroy() { OnDisable(); }

void LogKWB::Start() {
  // The meter lives with the controller, outside the interface's own files.
  if (!fps_counter) {
    if (engine::Engine* e = engine::Engine::TryGet())
      fps_counter = e->FindObjectOfType<fpsCounter>(true);
  }
}

void LogKWB::Update() {
  if (!fpsLabel || !fps_counter) return;
  fpsLabel->text = "FPS: " + std::to_string(static_cast<long>(std::lround(fps_counter->fps)));
}

void LogKWB::AktywujLog() {
  // Found also on an inactive screen: the controller opens the console before it shows.
  if (LogKWB* console = Console().Get(true)) {
    console->ActivateHere();
  } else {
    engine::Debug::Log("Aktywuj Log");
  }
}

void LogKWB::ActivateHere() {
  // The engine's log stream is always on; nothing switches it off.
  engine::Debug::Log("Aktywuj Log");
  if (log) log->SetActive(true);
}

void LogKWB::DezaktywujLog() {
  engine::Debug::Log("Deaktywuj Log");
  if (log) log->SetActive(false);
}

void LogKWB::Switch() {
  if (log && log->activeSelf()) {
    DezaktywujLog();
  } else {
    ActivateHere();
  }
}

void LogKWB::AddText(const std::string& t) {
  text += "\n" + t;
  // The oldest text goes first: 9,990 single-byte characters plus a line break and a 20-byte
  // record make 10,011, so 11 are dropped.
  if (text.size() > kMaxCharacters) text = LastCharacters(text, kMaxCharacters);
  if (logLabel) logLabel->text = text;
}

void LogKWB::HandleLog(const std::string& logString, const std::string& stackTrace,
                       engine::LogType type) {
  AddText(ConsoleRecord(logString, stackTrace, type, LogController::LocalTime("%H:%M:%S")));
}

void LogKWB::ClearLog() {
  text.clear();
  if (logLabel) logLabel->text.clear();
}

void LogKWB::ButtonsToggle() {
  if (buttons) buttons->SetActive(!buttons->activeSelf());
}

void LogKWB::RunDebuggerOnAwakeToggle() {
  // The panel stays as it is; Awake is where the flag takes effect.
  const bool on = !Prefs::GetBool(Prefs::RunDebuggerOnGamaAwake);
  Prefs::SetBool(Prefs::RunDebuggerOnGamaAwake, on);
  Prefs::Save();
  engine::Debug::Log(std::string("Prefs.RunDebuggerOnGamaAwake=") + (on ? "True" : "False"));
}

void LogKWB::OnDrag(engine::PointerEventData& eventData) {
  engine::Debug::Log("Drag");
  // Moves this component's own node, not `log`: (10, 20) with a delta of (3, -5) becomes (13, 15).
  const engine::Vector3 p = node()->localPosition();
  node()->SetLocalPosition({p.x + eventData.delta.x, p.y + eventData.delta.y, p.z});
}
