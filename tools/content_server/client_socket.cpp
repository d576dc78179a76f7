/*
 * Maps plain and TLS socket calls to one set of results, from which the caller learns what to wait
 * for. The plain paths translate errno themselves; the TLS paths pass OpenSSL's return value
 * through Result. Handshake is repeated until it is Done, and SendFile bypasses ssl_ altogether.
 */
#include "content_server/client_socket.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

ClientSocket::ClientSocket(int fd, SSL_CTX* tls) : fd_(fd) {
  if (!tls) return;
  ssl_ = SSL_new(tls);
  if (ssl_ && SSL_set_fd(ssl_, fd) == 1) {
    SSL_set_accept_state(ssl_);
  } else {
    // When SSL_new fails, ssl_ is null and tls() reports a plain socket. Read and Write therefore
    // test broken_ first, or data meant for TLS would go out unencrypted.
    broken_ = true;
  }
  ERR_clear_error();
}

ClientSocket::~ClientSocket() {
  // SSL_set_fd does not hand over ownership of the descriptor, so it still has to be closed after
  // SSL_free.
  if (ssl_) SSL_free(ssl_);
  close(fd_);
}

ClientSocket::Io ClientSocket::Result(int ret, std::size_t bytes) {
  if (ret > 0) return {Status::Done, bytes};
  // SSL_get_error also looks at the thread's error queue, so the callers empty it before each TLS
  // call; an old entry could turn a mere wait into a failure.
  const int error = SSL_get_error(ssl_, ret);
  ERR_clear_error();
  switch (error) {
    case SSL_ERROR_WANT_READ:
      return {Status::WantRead};
    case SSL_ERROR_WANT_WRITE:
      return {Status::WantWrite};
    case SSL_ERROR_ZERO_RETURN:
      return {Status::Closed};
    default:
      return {Status::Failed};
  }
}

ClientSocket::Status ClientSocket::Handshake() {
  if (broken_) return Status::Failed;
  if (!ssl_) return Status::Done;
  ERR_clear_error();
  return Result(SSL_do_handshake(ssl_), 0).status;
}

ClientSocket::Io ClientSocket::Read(char* buffer, std::size_t size) {
  if (broken_) return {Status::Failed};
  if (ssl_) {
    ERR_clear_error();
    std::size_t n = 0;
    const int ret = SSL_read_ex(ssl_, buffer, size, &n);
    return Result(ret, n);
  }
  for (;;) {
    const ssize_t n = recv(fd_, buffer, size, 0);
    if (n > 0) return {Status::Done, static_cast<std::size_t>(n)};
    if (n == 0) return {Status::Closed};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {Status::WantRead};
    return {Status::Failed};
  }
}

ClientSocket::Io ClientSocket::Write(const char* data, std::size_t size) {
  if (broken_) return {Status::Failed};
  if (ssl_) {
    ERR_clear_error();
    std::size_t n = 0;
    const int ret = SSL_write_ex(ssl_, data, size, &n);
    return Result(ret, n);
  }
  for (;;) {
    // Without MSG_NOSIGNAL, a client that has gone would raise SIGPIPE, which by default ends the
    // process.
    const ssize_t n = send(fd_, data, size, MSG_NOSIGNAL);
    if (n >= 0) return {Status::Done, static_cast<std::size_t>(n)};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {Status::WantWrite};
    return {Status::Failed};
  }
}

ClientSocket::Io ClientSocket::SendFile(int fileFd, std::uint64_t offset, std::size_t size) {
  off_t at = static_cast<off_t>(offset);
  for (;;) {
    // sendfile advances only the local `at`; the caller adds the returned bytes to its own offset.
    const ssize_t n = sendfile(fd_, fileFd, &at, size);
    if (n > 0) return {Status::Done, static_cast<std::size_t>(n)};
    if (n == 0) return {Status::Failed};  // the file became shorter than announced
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {Status::WantWrite};
    return {Status::Failed};
  }
}

void ClientSocket::ShutdownWrite() {
  if (ssl_) {
    ERR_clear_error();
    SSL_shutdown(ssl_);
    ERR_clear_error();
  }
  shutdown(fd_, SHUT_WR);
}

bool ClientSocket::HasBuffered() const { return ssl_ && SSL_pending(ssl_) > 0; }
