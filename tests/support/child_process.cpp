/*
 * Signals a child, polls every 5 ms until it has ended, and turns to SIGKILL once the patience
 * runs out.
 */
#include "support/child_process.h"

#include <signal.h>
#include <sys/wait.h>

#include <thread>

namespace test {

void StopChild(pid_t pid, int signal, std::chrono::milliseconds patience) {
  // kill() takes 0 and negative numbers as groups of processes, so a child that was never started
  // must stop here.
  if (pid <= 0) return;
  kill(pid, signal);
  const auto deadline = std::chrono::steady_clock::now() + patience;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace test
