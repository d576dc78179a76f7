/*
 * Checks an address against a short list of schemes and hands it to the desktop's opener. Open
 * stops at the check when the address is refused; otherwise it collects ended openers, logs the
 * address and launches. Static state holds the launcher, the program and the ids of started
 * processes, which stay listed until Reap or WaitForOpeners has dealt with them. An installed
 * launcher is called in place of the spawn, so it adds no id to that list.
 */
#include "platform/services/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/core/log.h"

extern char** environ;

namespace engine {

namespace {

struct State {
  UrlOpener::Launcher launcher;
  std::string program = UrlOpener::kDefaultProgram;
  std::vector<pid_t> running;
};

State& S() {
  static State s;
  return s;
}

// Schemes whose addresses name a host after "//".
constexpr std::array<std::string_view, 2> kWebSchemes = {"http", "https"};
// The app stores' own schemes: Google Play, the App Store (plain and secure), Amazon.
constexpr std::array<std::string_view, 4> kStoreSchemes = {"market", "itms-apps", "itms-appss",
                                                           "amzn"};

bool IsSchemeChar(char c, bool first) {
  // The character functions accept only unsigned char values and EOF, so a negative char has to be
  // converted first.
  const auto u = static_cast<unsigned char>(c);
  if (std::isalpha(u)) return true;
  return !first && (std::isdigit(u) || c == '+' || c == '-' || c == '.');
}

// The scheme in lower case, or empty when the address does not start with a valid one.
std::string SchemeOf(std::string_view url) {
  const std::size_t colon = url.find(':');
  // Neither "example" nor ":example" has a scheme.
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!IsSchemeChar(url[i], i == 0)) return {};
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
  }
  return scheme;
}

bool Contains(const auto& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

bool HasBlankOrControl(std::string_view url) {
  return std::any_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // 0x20 is the space and 0x7f the delete character. Bytes from 0x80 up pass, so UTF-8 text is
    // not refused here.
    return u <= 0x20 || u == 0x7f;
  });
}

// The authority of "//authority/path?query"; empty when the rest does not start with "//".
std::string_view AuthorityOf(std::string_view rest, bool& hasAuthority) {
  hasAuthority = rest.starts_with("//");
  if (!hasAuthority) return {};
  rest.remove_prefix(2);
  // Gives "host" for "//host/a?b". When none of the three characters occurs, the whole rest is the
  // authority.
  return rest.substr(0, rest.find_first_of("/?#"));
}

// Collects openers that have ended, so none stays behind as a zombie.
void Reap() {
  std::erase_if(S().running, [](pid_t pid) {
    int status = 0;
    // 0 means the opener is still running and keeps its id listed. Its own id means it has ended,
    // and -1 that it cannot be waited for; both drop it.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

bool Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers lead into the strings of argv, so argv must outlive the spawn call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    Debug::LogError("UrlOpener: cannot start " + argv[0] + ": " + std::strerror(rc));
    return false;
  }
  S().running.push_back(pid);
  return true;
}

}  // namespace

bool UrlOpener::IsAccepted(std::string_view url) {
  if (url.empty() || HasBlankOrControl(url)) return false;
  const std::string scheme = SchemeOf(url);
  const bool web = Contains(kWebSchemes, scheme);
  if (!web && !Contains(kStoreSchemes, scheme)) return false;
  const std::string_view rest = url.substr(scheme.size() + 1);
  if (rest.empty()) return false;
  bool hasAuthority = false;
  const std::string_view authority = AuthorityOf(rest, hasAuthority);
  if (web && (!hasAuthority || authority.empty())) return false;
  // Credentials never belong in a store or page link, and must not reach the log.
  return authority.find('@') == std::string_view::npos;
}

OpenUrlResult UrlOpener::Open(std::string_view url) {
  if (!IsAccepted(url)) {
    const std::string scheme = SchemeOf(url);
    Debug::LogWarning(scheme.empty()
                          ? std::string("UrlOpener: refused an address without a valid scheme")
                          : "UrlOpener: refused an address with the scheme \"" + scheme + "\"");
    return OpenUrlResult::Refused;
  }
  // Done before the launch, so each accepted address also clears away openers that ended since the
  // last one.
  Reap();
  const std::vector<std::string> argv = {S().program, std::string(url)};
  Debug::Log("UrlOpener: opening " + argv[1]);
  const bool ok = S().launcher ? S().launcher(argv) : Spawn(argv);
  return ok ? OpenUrlResult::Opened : OpenUrlResult::Failed;
}

void UrlOpener::SetLauncher(Launcher launcher) { S().launcher = std::move(launcher); }

void UrlOpener::SetProgram(std::string program) {
  S().program = program.empty() ? kDefaultProgram : std::move(program);
}

int UrlOpener::WaitForOpeners() {
  int waited = 0;
  for (pid_t pid : S().running) {
    int status = 0;
    // A signal can interrupt the wait while the opener still runs, and only then is it repeated.
    // After any other error the loop goes on to the next id, and this one is still counted.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ++waited;
  }
  // The system may give a collected id to another process, so none may stay listed for a later
  // wait.
  S().running.clear();
  return waited;
}

}  // namespace engine
