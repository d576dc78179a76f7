// The command line of tessaro-content-server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ContentServerOptions {
  std::filesystem::path root;     // the bundles and their manifests
  std::filesystem::path uploads;  // where uploaded logs are appended
  std::string host = "127.0.0.1";
  int port = -1;  // -1: 8443 with TLS, 8080 without; 0: any free port
  std::string prefix = "/Tessaro";
  std::uint64_t maxUpload = 16ull << 20;  // bytes of one upload request
  std::filesystem::path cert;             // PEM certificate and key: TLS when both are given
  std::filesystem::path key;
  int timeoutSeconds = 10;  // a request's head, then its body; an answer that stalls
  std::uint64_t uploadsQuota = 1ull << 30;  // bytes the uploads folder may hold in all
  std::size_t maxConnections = 1024;        // open at once, from everyone
  std::size_t maxClientConnections = 128;   // open at once, from one address
  int workers = 0;                          // event-loop threads; 0: one per core, at most 4
  bool help = false;

  bool tls() const { return !cert.empty(); }
  int EffectivePort() const { return port >= 0 ? port : (tls() ? 8443 : 8080); }

  // Nothing, with `error` set, for a command line that cannot be served.
  static std::optional<ContentServerOptions> Parse(const std::vector<std::string>& args,
                                                   std::string& error);
  static const char* Usage();
};
