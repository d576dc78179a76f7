// nginx serving a folder under /Tessaro/ on a loopback port, as the benchmark's baseline:
// its own configuration in a temporary folder, run in the foreground as a child process
// and stopped when this object goes.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

class NginxProcess {
 public:
  NginxProcess() = default;
  ~NginxProcess();
  NginxProcess(const NginxProcess&) = delete;
  NginxProcess& operator=(const NginxProcess&) = delete;

  // `workers`: worker processes (as many as the content server's threads).
  bool Start(const std::filesystem::path& root, const std::filesystem::path& folder, int workers,
             std::string& error);
  void Stop();
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};
