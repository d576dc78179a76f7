// One measurement by wrk: `connections` clients fetching one address as fast as they are
// answered, for a few seconds.
#pragma once

#include <string>

struct WrkFigures {
  bool ok = false;
  std::string error;
  double requestsPerSecond = 0;
  double p50Ms = 0;
  double p99Ms = 0;
  long errors = 0;  // socket errors and answers other than 2xx/3xx
};

WrkFigures RunWrk(const std::string& url, int connections, int seconds);
