// The content server: serves a folder of bundles and manifests and appends uploaded logs
// to files in another folder (see ContentServerOptions::Usage for the protocol). It runs
// on its own threads, a few event loops that share the connections; Start() returns once
// it is listening. The executable is a thin main over this class, and tests run the same
// class.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "content_server/content_server_options.h"

class ContentServer {
 public:
  // Receives one line per request (without the line break), from the server's threads.
  using AccessLog = std::function<void(const std::string& line)>;

  explicit ContentServer(ContentServerOptions options, AccessLog accessLog = {});
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Binds and starts serving; false with `error` set when it cannot.
  bool Start(std::string& error);
  // Stops listening, lets answers being sent end (for a second at most) and joins the
  // threads.
  void Stop();

  int port() const;
  // "https://127.0.0.1:8443/Tessaro"
  std::string baseUrl() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
