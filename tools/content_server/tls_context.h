// The server's TLS settings: its certificate and key, TLS 1.2 and newer, HTTP/1.1 only.
#pragma once

#include <filesystem>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

class TlsContext {
 public:
  TlsContext() = default;
  ~TlsContext();
  TlsContext(const TlsContext&) = delete;
  TlsContext& operator=(const TlsContext&) = delete;

  bool Load(const std::filesystem::path& cert, const std::filesystem::path& key,
            std::string& error);
  SSL_CTX* get() const { return ctx_; }

 private:
  SSL_CTX* ctx_ = nullptr;
};
