/*
 * Counts connections under one mutex, in total and per client. Admit takes one place: among the
 * open ones, among those being refused, or none when it answers Dropped. Release needs that same
 * answer back, once, to give up the right place.
 */
#include "content_server/connection_limits.h"

ConnectionLimits::ConnectionLimits(std::size_t total, std::size_t perClient, std::size_t refusals)
    : total_(total), perClient_(perClient), refusals_(refusals) {}

ConnectionLimits::Admission ConnectionLimits::Admit(const std::string& client) {
  std::lock_guard<std::mutex> lock(mutex_);
  Admission admission = Admission::Admitted;
  auto it = perAddress_.find(client);
  if (open_ >= total_) {
    admission = Admission::ServerFull;
  } else if (it != perAddress_.end() && it->second >= perClient_) {
    admission = Admission::ClientFull;
  }
  if (admission == Admission::Admitted) {
    ++open_;
    ++perAddress_[client];
    return admission;
  }
  if (refusing_ >= refusals_) return Admission::Dropped;
  ++refusing_;
  return admission;
}

void ConnectionLimits::Release(const std::string& client, Admission admission) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (admission == Admission::Dropped) return;
  if (admission != Admission::Admitted) {
    --refusing_;
    return;
  }
  --open_;
  auto it = perAddress_.find(client);
  // An entry goes at zero, so the map holds only clients with open connections.
  if (it != perAddress_.end() && --it->second == 0) perAddress_.erase(it);
}
