/*
 * Opens a loopback socket whose connections complete but get no reply, and writes files for a
 * content server to serve. The constructor binds port 0, so the kernel picks a free port, which
 * getsockname reads back for port(). The descriptor stays open until the destructor closes it.
 */
#include "net_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

SilentListener::SilentListener() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // A backlog lets the kernel complete the connection; nobody ever reads from it.
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd_, 8) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << "cannot open a listening socket";
    return;
  }
  // Reached only when every step succeeded; after a failure port() stays 0.
  port_ = ntohs(address.sin_port);
}

SilentListener::~SilentListener() {
  if (fd_ >= 0) close(fd_);
}

void WriteRootFile(const std::filesystem::path& root, const std::string& name,
                   const std::string& contents) {
  // Replaces an earlier file completely; the folder must exist, because ofstream does not create
  // it.
  std::ofstream out(root / name, std::ios::binary | std::ios::trunc);
  out << contents;
}
