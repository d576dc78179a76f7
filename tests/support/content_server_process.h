// Runs the real tessaro-content-server for a test: on a free loopback port, with its
// output (the access log) captured in a file, stopped (or killed, to cut a download off)
// by the test and always ended when this object goes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

class ContentServerProcess {
 public:
  struct Options {
    std::filesystem::path root;
    std::filesystem::path uploads;
    std::string prefix;           // empty: the server's default (/Tessaro)
    std::uint64_t maxUpload = 0;  // 0: the server's default
    std::filesystem::path cert;   // TLS when both are set
    std::filesystem::path key;
    int timeoutSeconds = 0;              // 0: the server's default
    int port = 0;                        // 0: a free one
    std::vector<std::string> extraArgs;  // further options, as the command line takes them
  };

  ContentServerProcess();
  ~ContentServerProcess();
  ContentServerProcess(const ContentServerProcess&) = delete;
  ContentServerProcess& operator=(const ContentServerProcess&) = delete;

  // Starts the server and waits until it listens; false with `error` (and the server's
  // output) when it does not.
  bool Start(const Options& options, std::string& error,
             const std::filesystem::path& executable = DefaultExecutable());
  // SIGTERM, then waits for it to end.
  void Stop();
  // SIGKILL: the server dies at once, in the middle of whatever it sends.
  void Kill();
  // SIGSTOP and SIGCONT: a stopped server still takes connections (the system does, up to
  // its backlog) and never answers them, like a server that hangs. Kill() ends it stopped,
  // before it can serve what it took.
  void Freeze();
  void Thaw();
  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  int port() const { return port_; }
  // "http://127.0.0.1:PORT/Tessaro" as the server printed it.
  const std::string& baseUrl() const { return baseUrl_; }
  // Everything it printed so far.
  std::string Output() const;

  // $TESSARO_CONTENT_SERVER, else the build tree's tools/content_server/tessaro-content-server
  // found above this test program.
  static std::filesystem::path DefaultExecutable();

 private:
  void Wait(int signal);

  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string baseUrl_;
};

}  // namespace test
