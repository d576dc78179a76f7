#include "screens/log_controller.h"

#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "content/asset_bundle_manager.h"
#include "game/tessaro.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/singleton.h"
#include "platform/net/network_system.h"
#include "platform/net/reachability.h"
#include "platform/net/web_request.h"
#include "platform/services/device_info.h"
#include "platform/store/bounded_file.h"
#include "platform/store/paths.h"

ENGINE_REGISTER(LogController, engine::Component) {
  ENGINE_FIELD(logPath);
  ENGINE_METHOD(UploadLog);
}

namespace {

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Milliseconds the quit sleeps at most between looks at the upload.
constexpr int kQuitPollMs = 20;

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

LogController* LogController::instance() {
  static engine::SingletonRef<LogController> ref;
  if (LogController* found = ref.Get()) return found;
  if (!engine::Engine::TryGet()) return nullptr;
  engine::Node* n = engine::Node::Create("LogController");
  engine::Engine::Get().DontDestroyOnLoad(n);
  LogController* made = n->AddComponent<LogController>();
  ref.Set(made);
  return made;
}

std::filesystem::path LogController::LogFilePath() {
  return engine::Paths::PersistentDataPath() / "log.txt";
}

void LogController::Awake() { logPath = LogFilePath().string(); }

void LogController::OnEnable() {
  if (logToken_) return;
  logToken_ = engine::Debug::Subscribe(
      [this](const engine::LogEntry& e) { HandleLog(e.message, e.stackTrace, e.type); });
}

void LogController::OnDisable() {
  if (logToken_) engine::Debug::Unsubscribe(logToken_);
  logToken_ = 0;
}

void LogController::OnDestroy() { OnDisable(); }

std::string LogController::LocalTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  const std::size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

std::string LogController::StripCredentials(std::string text) {
  // "scheme://user:pass@host" -> "scheme://host": the user part ends at the '@' before the
  // next '/', so an '@' later in a path or a query is left alone.
  for (std::size_t at = text.find("://"); at != std::string::npos; at = text.find("://", at + 3)) {
    const std::size_t start = at + 3;
    const std::size_t end = text.find_first_of("/?# \t\r\n\"'<>", start);
    const std::size_t authority = (end == std::string::npos ? text.size() : end) - start;
    const std::size_t atSign = text.rfind('@', start + authority);
    if (atSign != std::string::npos && atSign >= start && atSign < start + authority)
      text.erase(start, atSign + 1 - start);
  }
  return text;
}

std::string LogController::BuildRecord(std::string_view logString, std::string_view stackTrace,
                                       engine::LogType type, std::string_view date,
                                       std::string_view redOpen, std::string_view redClose) {
  std::string r = "{DATE} " + std::string(logString);
  if (type != engine::LogType::Log) {
    r += "\n{RED}LOGTYPE: " + std::string(engine::LogTypeName(type)) +
         "\nSTACK TRACE: " + std::string(stackTrace) + "{/RED}";
  }
  ReplaceAll(r, "{DATE}", date);
  ReplaceAll(r, "{RED}", redOpen);
  ReplaceAll(r, "{/RED}", redClose);
  return StripCredentials(std::move(r));
}

void LogController::HandleLog(const std::string& logString, const std::string& stackTrace,
                              engine::LogType type) {
  const std::string date = "[" + LocalTime("%Y/%m/%d %H:%M:%S") + "]   ";
  WriteToLog(BuildRecord(logString, stackTrace, type, date, "", ""));
}

void LogController::WriteToLog(const std::string& line) {
  if (logPath.empty()) logPath = LogFilePath().string();
  // A log that cannot be written must not log about it: that would come back here.
  engine::BoundedFile::AppendLine(logPath, line, kMaxLogBytes);
}

std::string LogController::GetDeviceID() const {
  return engine::DeviceInfo::operatingSystem() + "_" + engine::DeviceInfo::deviceUniqueIdentifier();
}

std::string LogController::ReplaceInvalidChars(std::string filename) {
  for (char& c : filename)
    if (c == '/' || c == '\0') c = '_';
  return filename;
}

void LogController::UploadLog() {
  if (!node()->activeInHierarchy()) return;
  // An answer nobody took (its routine was stopped) is taken now.
  if (upload_ && upload_->request->isDone()) EndUpload();
  if (upload_) return;
  if (BeginUpload()) StartCoroutine(WaitForUploadCor(uploads_));
}

void LogController::UploadLogBeforeQuit() {
  if (!upload_ && !BeginUpload()) return;
  // No frame follows the quit to move the request on, so the sockets are served here.
  engine::NetworkSystem& network = engine::NetworkSystem::Current();
  const auto deadline = std::chrono::steady_clock::now() + kQuitUploadWait;
  while (!upload_->request->isDone() && std::chrono::steady_clock::now() < deadline) {
    network.Poll();
    if (!upload_->request->isDone()) network.Wait(kQuitPollMs);
  }
  if (!upload_->request->isDone()) {
    upload_->request->Abort();
    engine::Debug::Log("Serwer nie odpowiedzial w " + std::to_string(kQuitUploadWait.count()) +
                       " s; log zostaje na nastepny raz");
  }
  EndUpload();
}

bool LogController::BeginUpload() {
  if (engine::Reachability::InternetReachability() == engine::NetworkReachability::NotReachable) {
    engine::Debug::Log("Brak internetu. Log nie zostal wyslany na serwer");
    return false;
  }
  if (logPath.empty()) logPath = LogFilePath().string();
  const std::filesystem::path older = engine::BoundedFile::Older(logPath);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(logPath, ec) &&
      !std::filesystem::is_regular_file(older, ec)) {
    engine::Debug::Log("File does not exist: " + logPath);
    return false;
  }
  auto upload = std::make_unique<Upload>();
  upload->older = ReadWhole(older);
  upload->current = ReadWhole(logPath);
  // A file part needs content; an empty log waits for the next moment.
  if (upload->older.empty() && upload->current.empty()) return false;
  upload->fileName = ReplaceInvalidChars(GetDeviceID() + ".txt");

  engine::MultipartForm form;
  form.AddData("co", "log");
  form.AddFile("s", upload->older + upload->current, upload->fileName,
               std::string("text/plain; charset=") + "utf-8");
  const std::string base = Tessaro::myServerAndroid.empty() ? AssetBundleManager::MyServerAndroid()
                                                            : Tessaro::myServerAndroid;
  upload->request = engine::WebRequest::Post(base + kUploadScript, std::move(form));
  upload->request->Send();
  upload_ = std::move(upload);
  ++uploads_;
  return true;
}

engine::Routine LogController::WaitForUploadCor(std::uint64_t id) {
  // The quit may have taken this upload's answer already, or started another.
  while (upload_ && uploads_ == id && !upload_->request->isDone()) co_await engine::NextFrame{};
  if (upload_ && uploads_ == id) EndUpload();
}

void LogController::EndUpload() {
  const std::unique_ptr<Upload> upload = std::move(upload_);
  if (upload->request->result() != engine::WebRequestResult::Success) {
    engine::Debug::Log(upload->request->error());
    return;
  }
  engine::Debug::Log("Log gry zostal zapisany na serwerze: " + upload->fileName);
  RemoveUploaded(*upload);
}

void LogController::RemoveUploaded(const Upload& sent) {
  const std::filesystem::path file = logPath;
  std::error_code ec;
  // The older file is sent whole; if it has changed, a rotation moved unsent records in.
  const std::filesystem::path older = engine::BoundedFile::Older(file);
  if (!sent.older.empty() && ReadWhole(older) == sent.older) std::filesystem::remove(older, ec);
  if (sent.current.empty()) return;
  const std::string now = ReadWhole(file);
  // Records only ever join the end, so the file still starts with what was sent; if it
  // was replaced meanwhile, what it holds now was never uploaded and stays.
  if (now.compare(0, sent.current.size(), sent.current) != 0) return;
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out << now.substr(sent.current.size());
    if (!out.flush()) return;
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) std::filesystem::remove(temp, ec);
}
