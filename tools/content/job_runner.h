// Runs the generator's steps in parallel and only those that need it: a step runs when
// its fingerprint differs from the one recorded after its last success, or when one of
// its outputs is missing. Prints one progress line per step that runs.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace contentgen {

class JobRunner {
 public:
  struct Job {
    std::string id;   // unique and stable ("picture obrazki/cat.png")
    std::string key;  // fingerprint of everything it reads
    std::vector<std::filesystem::path> outputs;
    // Makes the outputs; false with `error` set on failure.
    std::function<bool(std::string& error)> run;
  };

  // `stateFile` keeps the fingerprints between runs.
  JobRunner(std::filesystem::path stateFile, int threads, std::ostream& log);

  // Runs what is out of date; false when a step failed (every failure is printed, the
  // other steps still run, a failed step's outputs are removed).
  bool Run(std::vector<Job> jobs, const std::string& phase);
  // True when the job would run (tests and the bundle step ask this).
  bool IsOutOfDate(const Job& job) const;

  // Seconds spent in the steps that ran, by the first word of their ids ("voice", ...).
  const std::map<std::string, double>& secondsByKind() const { return secondsByKind_; }
  int ran() const { return ran_; }
  int upToDate() const { return upToDate_; }
  int failed() const { return failed_; }

 private:
  void Load();
  void Save();

  std::filesystem::path stateFile_;
  int threads_;
  std::ostream& log_;
  std::mutex mutex_;
  std::map<std::string, std::string> keys_;
  std::map<std::string, double> secondsByKind_;
  int ran_ = 0, upToDate_ = 0, failed_ = 0;
};

}  // namespace contentgen
