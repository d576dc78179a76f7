/*
 * Gets one asset bundle, from the cache if a versioned copy passes its check, otherwise over the
 * network. Send() decides between the two once; after that the state queries answer from the
 * cached side when fromCache_ is set and from web_ otherwise. On the network path the Receiver
 * takes the body, and its Complete() does the checking, opening and storing. The web request owns
 * the Receiver, so receiver_ may be used only while web_ exists.
 */
#include "platform/assets/bundle_request.h"

#include "platform/assets/asset_bundle.h"
#include "platform/assets/bundle_cache.h"
#include "platform/assets/crc32.h"
#include "platform/core/log.h"
#include "platform/net/download_handler_buffer.h"
#include "platform/net/download_handler_file.h"
#include "platform/net/network_system.h"
#include "platform/net/web_request.h"

namespace engine {

namespace {
std::string CrcMismatch(std::uint32_t expected, std::uint32_t actual, const std::string& name) {
  return "CRC Mismatch. Provided " + std::to_string(expected) + ", calculated " +
         std::to_string(actual) + " from data. Will not load AssetBundle '" + name + "'";
}
}  // namespace

// Takes the body as it arrives (into memory, or into a temporary file of the cache),
// runs the CRC over it on the way, and when the body is complete checks it, opens the
// bundle and, for a versioned request, stores it in the cache.
class BundleRequest::Receiver : public DownloadHandler {
 public:
  Receiver(std::string name, std::optional<Hash128> version, std::uint32_t crc)
      : name_(std::move(name)), version_(version), crc_(crc) {
    // Whether file_ exists decides the path in every later method: with a version the body goes to
    // disk, without one it stays in memory. The member name_ is used because the parameter has
    // been moved from.
    if (version_)
      file_ = std::make_unique<DownloadHandlerFile>(BundleCache::NewTemporaryFile(name_));
  }

  bool Begin(std::uint64_t expectedLength) override {
    if (file_) return Forward(file_->Begin(expectedLength));
    return memory_.Begin(expectedLength);
  }

  bool ReceiveData(const std::uint8_t* data, std::size_t size) override {
    running_.Update(data, size);
    if (file_) return Forward(file_->ReceiveData(data, size));
    return memory_.ReceiveData(data, size);
  }

  void Complete(bool success) override {
    if (!success) {
      if (file_) file_->Complete(false);
      return;
    }
    // An expected CRC of 0 means that no check was asked for.
    if (crc_ != 0 && running_.value() != crc_) {
      error_ = CrcMismatch(crc_, running_.value(), name_);
      if (file_) file_->Complete(false);
      return;
    }
    if (!file_) {
      AssetBundle* bundle = AssetBundle::LoadFromMemory(memory_.TakeData(), &error_, name_);
      if (bundle) bundle_ = bundle;
      return;
    }
    file_->Complete(true);
    if (!Forward(file_->completed())) return;
    // A file that does not open as a bundle never enters the cache.
    AssetBundle* trial = AssetBundle::LoadFromFile(file_->path(), &error_, name_);
    if (!trial) {
      std::error_code ignored;
      std::filesystem::remove(file_->path(), ignored);
      return;
    }
    // The trial was opened from the temporary path, and Store is about to move that file. It is
    // therefore unloaded first, and the bundle handed out is opened anew from its place in the
    // cache.
    trial->Unload(true);
    if (!BundleCache::Store(name_, *version_, file_->path(), error_)) {
      std::error_code ignored;
      // Store can fail before or after it has moved the file; in the second case nothing is left
      // here, which remove() accepts.
      std::filesystem::remove(file_->path(), ignored);
      return;
    }
    AssetBundle* bundle =
        AssetBundle::LoadFromFile(BundleCache::CachedFile(name_, *version_), &error_, name_);
    if (!bundle) {
      // A stored copy that does not open is dropped, so the next request for this version
      // downloads it again.
      BundleCache::ClearCachedVersion(name_, *version_);
      return;
    }
    bundle_ = bundle;
  }

  AssetBundle* bundle() const { return bundle_.get(); }

 private:
  // Passes the result through and, on failure, takes over the file handler's error text unless an
  // earlier one is already set.
  bool Forward(bool ok) {
    if (!ok && error_.empty()) error_ = file_->error();
    return ok;
  }

  std::string name_;
  std::optional<Hash128> version_;
  std::uint32_t crc_;
  Crc32 running_;
  DownloadHandlerBuffer memory_;
  std::unique_ptr<DownloadHandlerFile> file_;
  // A Ref, so bundle() gives null once the bundle has been unloaded elsewhere.
  Ref<AssetBundle> bundle_;
};

// name_ is worked out from the member url_, as the parameter is already moved from. Members are
// initialised in the order of their declaration, so url_ must stay declared before name_.
BundleRequest::BundleRequest(std::string url, std::optional<Hash128> version, std::uint32_t crc)
    : url_(std::move(url)), name_(BundleCache::NameFromUrl(url_)), version_(version), crc_(crc) {}

BundleRequest::~BundleRequest() = default;

std::unique_ptr<BundleRequest> BundleRequest::Get(std::string url, std::uint32_t crc) {
  return std::unique_ptr<BundleRequest>(new BundleRequest(std::move(url), std::nullopt, crc));
}

std::unique_ptr<BundleRequest> BundleRequest::Get(std::string url, const Hash128& version,
                                                  std::uint32_t crc) {
  return std::unique_ptr<BundleRequest>(new BundleRequest(std::move(url), version, crc));
}

std::unique_ptr<BundleRequest> BundleRequest::Get(std::string url, std::uint32_t version,
                                                  std::uint32_t crc) {
  // The number is turned into a Hash128, so numbered and hashed versions share the same cache
  // layout and code path.
  return Get(std::move(url), Hash128::FromVersion(version), crc);
}

void BundleRequest::Send() {
  if (sent_) return;
  Send(NetworkSystem::Current());
}

void BundleRequest::Send(NetworkSystem& system) {
  if (sent_) return;
  sent_ = true;
  // The cheap look for the file comes first, and only then is the copy hashed and opened. A cached
  // copy is checked by its hash; crc_ is compared only for a download.
  if (version_ && BundleCache::IsVersionCached(name_, *version_) && OpenCached()) return;
  web_ = WebRequest::Get(url_);
  auto receiver = std::make_unique<Receiver>(name_, version_, crc_);
  // The pointer is taken before ownership moves to the web request, since bundle() needs it later.
  receiver_ = receiver.get();
  web_->SetDownloadHandler(std::move(receiver));
  web_->Send(system);
}

AssetBundle* BundleRequest::OpenCachedVersion(const std::string& name, const Hash128& version,
                                              std::string& problem) {
  AssetBundle* bundle = nullptr;
  // The file is opened only if its hash matches. Either step leaves its reason in problem, and
  // either failure removes the copy, so a bad one is not tried again.
  if (BundleCache::Verify(name, version, problem))
    bundle = AssetBundle::LoadFromFile(BundleCache::CachedFile(name, version), &problem, name);
  if (!bundle) {
    Debug::LogWarning(problem + "; the copy is removed");
    BundleCache::ClearCachedVersion(name, version);
  }
  return bundle;
}

bool BundleRequest::OpenCached() {
  std::string problem;
  AssetBundle* bundle = OpenCachedVersion(name_, *version_, problem);
  // A damaged copy is gone now, and the bundle is fetched again.
  if (!bundle) return false;
  cached_ = bundle;
  fromCache_ = true;
  return true;
}

// False until Send() is called. With a cached copy it is true as soon as Send() returns.
bool BundleRequest::isDone() const {
  if (fromCache_) return true;
  return web_ && web_->isDone();
}

float BundleRequest::downloadProgress() const {
  if (fromCache_) return 1;
  return web_ ? web_->downloadProgress() : 0;
}

const std::string& BundleRequest::error() const {
  // A reference is returned, so a member string has to serve when there is no web request to ask.
  if (fromCache_ || !web_) return cacheError_;
  return web_->error();
}

AssetBundle* BundleRequest::bundle() const {
  if (fromCache_) return cached_.get();
  // Gives null before Send(), while the download runs and after it fails; the test of web_ also
  // guards receiver_, which is set together with it.
  if (!web_ || web_->result() != WebRequestResult::Success) return nullptr;
  return receiver_->bundle();
}

}  // namespace engine
