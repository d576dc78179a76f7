// The file log of everything the game logs ("log.txt" in the persistent data folder, one
// time-stamped record per message) and its upload to the content server, after which the
// uploaded part of the file is removed. The file keeps the newest records in at most
// twice kMaxLogBytes (the older ones in "log.txt.1", uploaded with it). One per run; its
// node survives scene loads.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"
#include "platform/net/web_request.h"

class LogController : public engine::Component {
  ENGINE_COMPONENT(LogController)

 public:
  // The script on the content server that takes the upload, after the base address.
  static constexpr const char* kUploadScript = "/php/tessaro.php";
  // "log.txt" moves to "log.txt.1" before it grows past this: about 150 stages of play
  // that never reached the server.
  static constexpr std::uintmax_t kMaxLogBytes = 1 << 20;
  // How long the quit waits for the upload to be answered.
  static constexpr std::chrono::seconds kQuitUploadWait{3};

  std::string logPath;  // the persistent data folder joined with "log.txt"

  // Finds the one in the scene or makes its own node "LogController".
  static LogController* instance();
  // Where the file log lives (also before any controller exists).
  static std::filesystem::path LogFilePath();

  // One record of the platform's log stream: the time stamp, four spaces and the message,
  // then for anything but a plain message the lines "LOGTYPE: " and "STACK TRACE: ".
  void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type);
  // Appends one line (and a line break) to the file, creating it when missing.
  void WriteToLog(const std::string& line);
  // Sends the log; the answer is taken in a later frame. An upload still on its way is
  // left to finish instead.
  void UploadLog();
  // The same when the game is quitting and no frame follows: waits for the answer, at
  // most kQuitUploadWait, and keeps the file for the next time when there is none.
  void UploadLogBeforeQuit();
  // The device's system and its identifier for this game, joined by "_". Not the device's
  // name: that is often its owner's name.
  std::string GetDeviceID() const;
  // Every character the file system forbids in a file name ('/' and NUL) becomes '_'.
  static std::string ReplaceInvalidChars(std::string filename);

  // The record as HandleLog writes it, for a given local time. `date` replaces "{DATE}",
  // `redOpen` and `redClose` replace "{RED}" and "{/RED}" (the console's colour markup).
  static std::string BuildRecord(std::string_view logString, std::string_view stackTrace,
                                 engine::LogType type, std::string_view date,
                                 std::string_view redOpen, std::string_view redClose);
  // The local time now in a strftime format.
  static std::string LocalTime(const char* format);
  // Addresses in the text lose their user name and password ("https://u:p@host" becomes
  // "https://host"), so nothing the log keeps or uploads carries credentials.
  static std::string StripCredentials(std::string text);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // One upload on its way: the request and what it carries.
  struct Upload {
    std::unique_ptr<engine::WebRequest> request;
    std::string older;    // what "log.txt.1" held, sent first
    std::string current;  // what "log.txt" held
    std::string fileName;
  };

  // Sends what the files hold; false (having said why) when there is nothing to send.
  bool BeginUpload();
  engine::Routine WaitForUploadCor(std::uint64_t id);
  // Takes the answer: on success the sent records leave the files.
  void EndUpload();
  // What was logged while the upload ran stays for the next one.
  void RemoveUploaded(const Upload& sent);

  std::uint64_t logToken_ = 0;
  std::unique_ptr<Upload> upload_;
  std::uint64_t uploads_ = 0;  // numbers each upload, so a routine knows its own
};
