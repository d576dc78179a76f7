// Whether the internet can be reached, as the platform sees it. On the desktop: some
// network interface other than loopback is up with an address, or - for a machine that
// only runs the local content server - that server's loopback port accepts a connection.
// The answer is cached for a second, so asking every frame costs nothing. Tests set it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

class Reachability {
 public:
  static NetworkReachability InternetReachability();

  // Tests pin the answer; nullopt goes back to asking the system.
  static void SetOverride(std::optional<NetworkReachability> value);
  // The content server's base address ("https://127.0.0.1:8443/Tessaro"). When its host is
  // a loopback address, an answering server counts as reachable.
  static void SetContentServer(std::string baseAddress);

  // The system's own answer, uncached and ignoring the override.
  static NetworkReachability QuerySystem();
};

}  // namespace engine
