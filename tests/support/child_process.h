// Ending a program a test started: ask it with a signal, give it a while to go, then kill
// it; the child is reaped either way.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace test {

void StopChild(pid_t pid, int signal, std::chrono::milliseconds patience);

}  // namespace test
