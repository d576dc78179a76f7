// What the figures were measured on: the processor, its cores and the memory, from /proc.
#pragma once

#include <string>

namespace bench {

struct Machine {
  std::string cpu;     // the model name of the first processor
  int cores = 0;       // logical processors this process may run on
  long memoryMiB = 0;  // MemTotal
  std::string kernel;  // /proc/sys/kernel/osrelease
};

Machine DescribeMachine();

}  // namespace bench
