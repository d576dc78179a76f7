/*
 * Supplies the bundle tests with a forwarded frame loop, a port without a listener and the text of
 * a manifest.
 */
#include "bundle_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/assets/bundle_manifest.h"

namespace bundle_test {

bool RunUntilReal(test::TestWorld& world, const std::function<bool()>& done, double seconds) {
  return world.RunUntilReal(done, seconds);
}

int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is still zero here, so the system picks a free one; getsockname reads it back, and
  // closing the socket leaves it unused.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

std::string ManifestText(std::uint32_t crc, const engine::Hash128& hash) {
  engine::BundleManifest manifest;
  manifest.crc = crc;
  manifest.hash = hash;
  return manifest.ToText();
}

}  // namespace bundle_test
