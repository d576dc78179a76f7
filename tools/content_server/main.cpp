// tessaro-content-server: serves the game's bundles and takes its log uploads. Runs until
// SIGINT or SIGTERM.
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include "content_server/content_server.h"
#include "content_server/content_server_options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<ContentServerOptions> options = ContentServerOptions::Parse(args, error);
  if (!options) {
    std::fprintf(stderr, "tessaro-content-server: %s\n\n%s", error.c_str(),
                 ContentServerOptions::Usage());
    return 2;
  }
  if (options->help) {
    std::fputs(ContentServerOptions::Usage(), stdout);
    return 0;
  }

  // Every connection is a descriptor: take all the process may have.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  // The server's threads inherit this mask, so the signals come to sigwait below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  ContentServer server(*options);
  if (!server.Start(error)) {
    std::fprintf(stderr, "tessaro-content-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("listening on %s\n", server.baseUrl().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&stopSignals, &received);
  server.Stop();
  std::printf("stopped\n");
  return 0;
}
