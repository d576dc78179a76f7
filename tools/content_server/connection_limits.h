// How many connections the server holds: in total, and per client address, so that one
// device (or one misbehaving program) cannot take every place. A connection past a limit
// is still answered (429 or 503) from a small separate allowance, and closed.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

class ConnectionLimits {
 public:
  enum class Admission { Admitted, ClientFull, ServerFull, Dropped };

  ConnectionLimits(std::size_t total, std::size_t perClient, std::size_t refusals);

  // Admitted, or a refusal to answer, or Dropped (no allowance left: close at once).
  Admission Admit(const std::string& client);
  void Release(const std::string& client, Admission admission);

 private:
  const std::size_t total_;
  const std::size_t perClient_;
  const std::size_t refusals_;
  std::mutex mutex_;
  std::size_t open_ = 0;
  std::size_t refusing_ = 0;
  std::unordered_map<std::string, std::size_t> perAddress_;
};
