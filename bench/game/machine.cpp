/*
 * Describes the machine from /proc and from the CPU set this process may run on; what cannot be
 * read stays empty or 0.
 */
#include "machine.h"

#include <sched.h>

#include <cstdlib>
#include <fstream>

namespace bench {

namespace {

// The value after the first "key:" line of a /proc file, trimmed.
std::string ProcValue(const char* file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) != 0) continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto from = line.find_first_not_of(" \t", colon + 1);
    return from == std::string::npos ? "" : line.substr(from);
  }
  return "";
}

}  // namespace

Machine DescribeMachine() {
  Machine m;
  m.cpu = ProcValue("/proc/cpuinfo", "model name");
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) m.cores = CPU_COUNT(&set);
  // MemTotal is given in KiB, and strtol stops at the unit behind the number: "16384000 kB"
  // becomes 16000 MiB. An empty value gives 0.
  m.memoryMiB = std::strtol(ProcValue("/proc/meminfo", "MemTotal").c_str(), nullptr, 10) / 1024;
  std::ifstream("/proc/sys/kernel/osrelease") >> m.kernel;
  return m;
}

}  // namespace bench
