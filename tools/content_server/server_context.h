// What every connection of the server shares: its settings, the folders it reads and
// writes, its TLS settings, its connection limits and its access log.
#pragma once

#include <memory>

#include "content_server/access_log.h"
#include "content_server/connection_limits.h"
#include "content_server/content_root.h"
#include "content_server/content_server_options.h"
#include "content_server/tls_context.h"
#include "content_server/upload_store.h"

struct ServerContext {
  ServerContext(ContentServerOptions o, AccessLog::Sink sink)
      : options(std::move(o)),
        limits(options.maxConnections, options.maxClientConnections, kRefusals),
        log(std::move(sink)) {}

  // Connections past a limit that are still answered (429, 503) before they are closed.
  static constexpr std::size_t kRefusals = 64;

  ContentServerOptions options;
  ContentRoot root;
  UploadStore uploads;
  std::unique_ptr<TlsContext> tls;
  ConnectionLimits limits;
  AccessLog log;
};
