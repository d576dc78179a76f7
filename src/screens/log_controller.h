// The file log of everything the game logs ("log.txt" in the persistent data folder, one
// time-stamped record per message) and its upload to the content server, after which the
// uploaded part of the file is removed. One per run; its node survives scene loads.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"

class LogController : public engine::Component {
  ENGINE_COMPONENT(LogController)

 public:
  // The script on the content server that takes the upload, after the base address.
  static constexpr const char* kUploadScript = "/php/tessaro.php";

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
  void UploadLog();
  // The device's name, system and identifier, joined by "_".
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
  engine::Routine UploadCor();
  // After a successful upload: the file loses the `sent` bytes it started with; what was
  // logged while the upload ran stays for the next one.
  void RemoveUploaded(const std::string& sent);

  std::uint64_t logToken_ = 0;
};
