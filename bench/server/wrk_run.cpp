/*
 * Runs the wrk load generator through the shell and turns its printed report into a WrkFigures.
 * Lines are recognised by their first word and the rest are skipped; on failure the whole output
 * becomes the error text.
 */
#include "server/wrk_run.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// "1.23ms", "850.00us", "1.02s" in milliseconds.
double Milliseconds(const std::string& text) {
  const double value = std::atof(text.c_str());
  // The order matters: "ms" also contains an 'm', so the bare 'm' of minutes is tested last.
  // "850.00us" gives 0.85, "1.50m" gives 90000.
  if (text.find("us") != std::string::npos) return value / 1000;
  if (text.find("ms") != std::string::npos) return value;
  if (text.find('m') != std::string::npos) return value * 60000;
  return value * 1000;  // seconds
}

}  // namespace

WrkFigures RunWrk(const std::string& url, int connections, int seconds) {
  WrkFigures f;
  // wrk refuses fewer connections than threads, so 1 client gets 1 thread and 100 get 4.
  const int threads = connections < 4 ? connections : 4;
  const std::string command = "wrk --latency --timeout 10s -t" + std::to_string(threads) + " -c" +
                              std::to_string(connections) + " -d" + std::to_string(seconds) + "s " +
                              url + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    f.error = "cannot run wrk";
    return f;
  }
  std::string output;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pclose(pipe);
  std::istringstream lines(output);
  std::string line;
  bool haveRate = false;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "50%") {
      std::string v;
      words >> v;
      f.p50Ms = Milliseconds(v);
    } else if (first == "99%") {
      std::string v;
      words >> v;
      f.p99Ms = Milliseconds(v);
    } else if (first == "Requests/sec:") {
      words >> f.requestsPerSecond;
      haveRate = true;
    } else if (first == "Socket") {
      // "Socket errors: connect 0, read 0, write 0, timeout 0"
      std::string word;
      while (words >> word) {
        long n = 0;
        // "%ld" takes 3 from "3," and fails on words such as "read", so just the counts are added.
        if (std::sscanf(word.c_str(), "%ld", &n) == 1) f.errors += n;
      }
    } else if (first == "Non-2xx") {
      // "Non-2xx or 3xx responses: 5": the count is the last word.
      std::string word, last;
      while (words >> word) last = word;
      f.errors += std::atol(last.c_str());
    }
  }
  // Errors counted above do not clear ok; it needs a zero exit status and a rate line.
  f.ok = status == 0 && haveRate;
  if (!f.ok) f.error = output;
  return f;
}
