/*
 * Answers whether the network is reachable, from an override if one is set, else from a
 * short-lived cached answer, else by asking the system. QuerySystem looks at the interfaces first
 * and probes the configured loopback server only when they offer nothing. The settings and the
 * cache share one process-wide state, and changing the server clears the cached answer.
 */
#include "platform/net/reachability.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>

namespace engine {

namespace {

struct ReachabilityState {
  std::optional<NetworkReachability> override;
  std::string serverHost;
  int serverPort = 0;
  std::optional<NetworkReachability> cached;
  std::chrono::steady_clock::time_point cachedAt;
};

ReachabilityState& State() {
  static ReachabilityState state;
  return state;
}

// How long one system answer is kept (seconds).
constexpr std::chrono::seconds kCacheTime{1};
// A loopback server answers at once or not at all (milliseconds).
constexpr int kLoopbackProbeMs = 100;

bool IsCarrierInterface(std::string_view name) {
  return name.starts_with("ww") || name.starts_with("ppp") || name.starts_with("rmnet") ||
         name.starts_with("ccmni");
}

bool IsLinkLocal(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    auto* in = reinterpret_cast<const sockaddr_in*>(address);
    std::uint32_t ip = ntohl(in->sin_addr.s_addr);
    return (ip >> 16) == 0xA9FE;  // 169.254/16
  }
  if (address->sa_family == AF_INET6) {
    auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) || IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
  }
  return true;
}

NetworkReachability FromInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  NetworkReachability best = NetworkReachability::NotReachable;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK)) continue;
    if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING)) continue;
    if (IsLinkLocal(i->ifa_addr)) continue;
    if (IsCarrierInterface(i->ifa_name)) {
      // A local network wins over a carrier whatever the order of the list, because the carrier
      // answer only replaces NotReachable.
      if (best == NetworkReachability::NotReachable)
        best = NetworkReachability::ReachableViaCarrierDataNetwork;
    } else {
      best = NetworkReachability::ReachableViaLocalAreaNetwork;
    }
  }
  freeifaddrs(list);
  return best;
}

bool LoopbackAnswers(const std::string& host, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) return false;
  // Non-blocking, so that connect returns at once and the wait is bounded by the poll below.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = false;
  int r = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  if (r == 0) {
    ok = true;
  } else if (errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, kLoopbackProbeMs) == 1) {
      // The socket turns writable when the connection fails as well as when it succeeds; SO_ERROR
      // tells the two apart.
      int error = 0;
      socklen_t length = sizeof error;
      ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
  }
  close(fd);
  return ok;
}

// "https://127.0.0.1:8443/Tessaro" -> host 127.0.0.1, port 8443 (443 or 80 by scheme when
// none is written). Only numeric loopback hosts are kept: a name would need a lookup.
void ParseServer(const std::string& base, std::string& host, int& port) {
  host.clear();
  port = 0;
  std::string_view rest(base);
  int defaultPort = 80;
  if (rest.starts_with("https://")) {
    rest.remove_prefix(8);
    defaultPort = 443;
  } else if (rest.starts_with("http://")) {
    rest.remove_prefix(7);
  } else {
    return;
  }
  rest = rest.substr(0, rest.find('/'));
  std::string_view hostPart = rest;
  int p = defaultPort;
  if (auto colon = rest.rfind(':'); colon != std::string_view::npos) {
    hostPart = rest.substr(0, colon);
    p = 0;
    for (char c : rest.substr(colon + 1)) {
      if (c < '0' || c > '9' || p > 65535) return;
      p = p * 10 + (c - '0');
    }
  }
  // Only the prefix is tested here; LoopbackAnswers rejects what inet_pton cannot read as a
  // numeric address.
  if (!hostPart.starts_with("127.")) return;
  host = std::string(hostPart);
  port = p;
}

}  // namespace

NetworkReachability Reachability::QuerySystem() {
  NetworkReachability answer = FromInterfaces();
  if (answer != NetworkReachability::NotReachable) return answer;
  const ReachabilityState& state = State();
  if (!state.serverHost.empty() && LoopbackAnswers(state.serverHost, state.serverPort))
    return NetworkReachability::ReachableViaLocalAreaNetwork;
  return NetworkReachability::NotReachable;
}

NetworkReachability Reachability::InternetReachability() {
  ReachabilityState& state = State();
  // The override bypasses the cache without changing it.
  if (state.override) return *state.override;
  auto now = std::chrono::steady_clock::now();
  // A refresh runs in the caller's thread and can wait up to kLoopbackProbeMs when the loopback
  // server is probed.
  if (!state.cached || now - state.cachedAt >= kCacheTime) {
    state.cached = QuerySystem();
    state.cachedAt = now;
  }
  return *state.cached;
}

void Reachability::SetOverride(std::optional<NetworkReachability> value) {
  State().override = value;
}

void Reachability::SetContentServer(std::string baseAddress) {
  ReachabilityState& state = State();
  ParseServer(baseAddress, state.serverHost, state.serverPort);
  state.cached.reset();
}

}  // namespace engine
