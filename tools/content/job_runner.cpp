/*
 * Picks out the jobs that need running, spreads them over threads and remembers each success by
 * storing the job's key under its id in a JSON file. Run first forgets the entries of the jobs it
 * will start and saves, then lets workers take jobs by index, and saves again after joining them.
 * Jobs themselves run outside mutex_; workers touch the keys, counters, timings and log only while
 * holding it.
 */
#include "job_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

namespace contentgen {

namespace fs = std::filesystem;

JobRunner::JobRunner(fs::path stateFile, int threads, std::ostream& log)
    : stateFile_(std::move(stateFile)), threads_(std::max(1, threads)), log_(log) {
  Load();
}

void JobRunner::Load() {
  std::ifstream in(stateFile_);
  // No state file leaves the map empty, so every job counts as out of date.
  if (!in) return;
  try {
    const nlohmann::json j = nlohmann::json::parse(in);
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.value().is_string()) keys_[it.key()] = it.value().get<std::string>();
  } catch (const nlohmann::json::exception&) {
    // A damaged state file only costs a full rebuild.
    keys_.clear();
  }
}

void JobRunner::Save() {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [id, key] : keys_) j[id] = key;
  std::error_code ec;
  fs::create_directories(stateFile_.parent_path(), ec);
  // Written beside the real file and then renamed over it, so an interrupted write leaves the
  // previous state readable. The inner braces close the stream before the rename.
  const fs::path temp = stateFile_.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << j.dump(1) << "\n";
  }
  fs::rename(temp, stateFile_, ec);
}

bool JobRunner::IsOutOfDate(const Job& job) const {
  auto it = keys_.find(job.id);
  if (it == keys_.end() || it->second != job.key) return true;
  // Only existence is checked; an output edited by hand does not trigger a new run.
  for (const auto& out : job.outputs)
    if (!fs::exists(out)) return true;
  return false;
}

bool JobRunner::Run(std::vector<Job> jobs, const std::string& phase) {
  std::vector<Job*> todo;
  for (auto& j : jobs) {
    if (IsOutOfDate(j)) {
      // These pointers stay valid because jobs is not resized before the workers have joined.
      todo.push_back(&j);
    } else {
      ++upToDate_;
    }
  }
  if (todo.empty()) return true;
  // Stale fingerprints go first: a step interrupted half-way must run again next time.
  for (Job* j : todo) keys_.erase(j->id);
  Save();

  std::atomic<std::size_t> next{0};
  std::atomic<int> done{0};
  bool allOk = true;
  const int total = static_cast<int>(todo.size());
  const int width = static_cast<int>(std::to_string(total).size());
  auto worker = [&]() {
    for (;;) {
      // The atomic counter gives each index to exactly one worker, so no two run the same job.
      const std::size_t i = next.fetch_add(1);
      if (i >= todo.size()) return;
      Job& job = *todo[i];
      for (const auto& out : job.outputs) {
        std::error_code ec;
        fs::create_directories(out.parent_path(), ec);
      }
      std::string error;
      bool ok = false;
      const auto started = std::chrono::steady_clock::now();
      // An exception leaving a thread's function would end the whole program, so it becomes an
      // ordinary failure here.
      try {
        ok = job.run(error);
      } catch (const std::exception& e) {
        error = e.what();
      }
      if (ok) {
        for (const auto& out : job.outputs) {
          if (!fs::exists(out)) {
            ok = false;
            error = "did not make " + out.string();
            break;
          }
        }
      }
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      const int n = ++done;
      std::lock_guard<std::mutex> lock(mutex_);
      // "picture obrazki/cat.png" adds to "picture"; an id without a space is its own kind.
      secondsByKind_[job.id.substr(0, job.id.find(' '))] += seconds;
      std::ostringstream line;
      line << "[" << phase << " " << std::setw(width) << n << "/" << total << "] " << job.id;
      if (ok) {
        keys_[job.id] = job.key;
        ++ran_;
        log_ << line.str() << "\n";
      } else {
        ++failed_;
        allOk = false;
        log_ << line.str() << ": FAILED: " << error << "\n";
        for (const auto& out : job.outputs) {
          std::error_code ec;
          fs::remove(out, ec);
        }
      }
      log_.flush();
    }
  };
  // The calling thread works too: with threads_ = 4 and ten jobs, three threads are started.
  const int n = std::min<int>(threads_, total);
  std::vector<std::thread> pool;
  for (int t = 1; t < n; ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
  Save();
  return allOk;
}

}  // namespace contentgen
