/*
 * Runs web requests on one libcurl multi handle and keeps a list of those in flight. Start adds a
 * request to both and Stop takes it out of both, so the two stay in step. Poll lets curl move the
 * transfers on, then hands each ended one its result. The list holds plain pointers and owns
 * nothing: a request has to leave through Stop before it is destroyed.
 */
#include "platform/net/network_system.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>

#include "platform/core/engine.h"
#include "platform/net/web_request.h"

namespace engine {

void NetworkSystem::InitialiseLibrary() {
  static const bool initialised = [] {
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  }();
  assert(initialised && "libcurl could not start");
  (void)initialised;
}

NetworkSystem::NetworkSystem() {
  InitialiseLibrary();
  multi_ = curl_multi_init();
  assert(multi_ && "cannot create the network system");
}

NetworkSystem::~NetworkSystem() {
  // Requests that outlive the system end as aborted and never touch it again.
  std::vector<WebRequest*> running = active_;
  for (WebRequest* request : running) {
    Stop(*request);
    request->Fail(WebRequestResult::ConnectionError, "Request aborted");
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

NetworkSystem& NetworkSystem::Current() { return Engine::Get().GetOrAddSystem<NetworkSystem>(); }

void NetworkSystem::Start(WebRequest& request) {
  CURLMcode code = curl_multi_add_handle(static_cast<CURLM*>(multi_), request.easy_);
  // A request that could not be added fails at once and never gets system_ set, so a later Stop
  // ignores it.
  if (code != CURLM_OK) {
    request.Fail(WebRequestResult::ConnectionError, curl_multi_strerror(code));
    return;
  }
  request.system_ = this;
  active_.push_back(&request);
}

void NetworkSystem::Stop(WebRequest& request) {
  if (request.system_ != this) return;
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), request.easy_);
  request.system_ = nullptr;
  std::erase(active_, &request);
}

void NetworkSystem::Poll() {
  if (active_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    void* owner = nullptr;
    // Configure stored the WebRequest's address as the handle's private pointer.
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
    auto* request = static_cast<WebRequest*>(owner);
    const int result = message->data.result;
    // The message is only valid until the handle is removed.
    Stop(*request);
    request->Finish(result);
  }
}

void NetworkSystem::Wait(int milliseconds) {
  if (active_.empty()) return;
  int ready = 0;
  curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, milliseconds, &ready);
}

}  // namespace engine
