// A request for a bundle at an address, as the bundle manager makes it:
//
//   Get(url)                        downloaded into memory and opened; nothing is cached
//   Get(url, crc)                   the same, refused when the data's CRC-32 differs
//   Get(url, Hash128 version, crc)  served from the cache when that version is there;
//                                   otherwise downloaded, checked, stored and opened
//   Get(url, uint32 version, crc)   the same with a numbered version (Hash128::FromVersion)
//
// A crc of 0 checks nothing. A download that fails, is cut off, has the wrong CRC or is
// not a readable bundle fails the request and leaves nothing in the cache. Send() answers
// a cached version at once, once its copy has passed its hash check (a damaged copy is
// dropped and the bundle fetched again); a download advances with the frames like any
// web request, within a deadline that fits the bundle's size.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/hash128.h"
#include "platform/core/ref.h"

namespace engine {

class AssetBundle;
class NetworkSystem;
class WebRequest;

class BundleRequest {
 public:
  static std::unique_ptr<BundleRequest> Get(std::string url, std::uint32_t crc = 0);
  static std::unique_ptr<BundleRequest> Get(std::string url, const Hash128& version,
                                            std::uint32_t crc);
  static std::unique_ptr<BundleRequest> Get(std::string url, std::uint32_t version,
                                            std::uint32_t crc);
  ~BundleRequest();
  BundleRequest(const BundleRequest&) = delete;
  BundleRequest& operator=(const BundleRequest&) = delete;

  void Send();
  void Send(NetworkSystem& system);

  // Opens a cached version after checking its copy; a damaged or unreadable copy is
  // removed from the cache and nothing comes back, with `problem` set.
  static AssetBundle* OpenCachedVersion(const std::string& name, const Hash128& version,
                                        std::string& problem);

  const std::string& url() const { return url_; }
  // The bundle's name: the last part of its address.
  const std::string& bundleName() const { return name_; }
  bool isDone() const;
  float downloadProgress() const;
  // Empty on success; names the bundle otherwise.
  const std::string& error() const;
  bool fromCache() const { return fromCache_; }
  // The opened bundle once done without error (it belongs to the loaded bundles).
  AssetBundle* bundle() const;
  // The underlying web request while downloading (nothing for a cached version).
  WebRequest* webRequest() const { return web_.get(); }

 private:
  class Receiver;
  BundleRequest(std::string url, std::optional<Hash128> version, std::uint32_t crc);
  bool OpenCached();

  std::string url_;
  std::string name_;
  std::optional<Hash128> version_;
  std::uint32_t crc_ = 0;
  std::unique_ptr<WebRequest> web_;
  Receiver* receiver_ = nullptr;  // owned by web_
  bool sent_ = false;
  bool fromCache_ = false;
  Ref<AssetBundle> cached_;
  std::string cacheError_;
};

}  // namespace engine
