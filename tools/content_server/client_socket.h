// One accepted, non-blocking client socket, plain or TLS. Every call returns at once:
// what it did, or what the socket waits for (readable, writable).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

class ClientSocket {
 public:
  enum class Status { Done, WantRead, WantWrite, Closed, Failed };
  struct Io {
    Status status;
    std::size_t bytes = 0;
  };

  // Takes the descriptor; with `tls`, a TLS server connection over it.
  ClientSocket(int fd, SSL_CTX* tls);
  ~ClientSocket();
  ClientSocket(const ClientSocket&) = delete;
  ClientSocket& operator=(const ClientSocket&) = delete;

  int fd() const { return fd_; }
  bool tls() const { return ssl_ != nullptr; }
  // The TLS handshake (Done at once for a plain socket).
  Status Handshake();
  Io Read(char* buffer, std::size_t size);
  Io Write(const char* data, std::size_t size);
  // Part of a file straight from the page cache (plain sockets only).
  Io SendFile(int fileFd, std::uint64_t offset, std::size_t size);
  // Says goodbye (TLS close_notify) and stops sending; reading stays open, so the last
  // answer is not lost to a reset while the client is still sending.
  void ShutdownWrite();
  // Whether the TLS layer holds bytes already read from the socket.
  bool HasBuffered() const;

 private:
  Io Result(int ret, std::size_t bytes);

  int fd_;
  SSL* ssl_ = nullptr;
  bool broken_ = false;  // TLS was asked for and could not be set up
};
