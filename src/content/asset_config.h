// AssetConfig: the record of one asset bundle in the bundle manager, shared between the
// manager and the callers that keep it (they poll `succeeded` or `isLoaded`). A record
// that the manager has replaced no longer changes.
//
// States (flags that change together):
//   new request             succeeded=0 failed=0 isLoaded=0 isLoading=1
//   loaded                  succeeded=1 failed=0 isLoaded=1 isLoading=0
//   download failed         succeeded=0 failed=1 isLoaded=0 isLoading=0
//   local file missing      succeeded=0 failed=1 isLoaded=0 isLoading=1
//   unloaded after loading  succeeded=1 failed=0 isLoaded=0 isLoading=0
//   reload started          succeeded=0 failed=0 (isLoaded, isLoading unchanged)
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/assets/hash128.h"
#include "platform/core/ref.h"

namespace engine {
class AssetBundle;
}

class AssetConfig {
 public:
  using OnComplete = std::function<void(engine::AssetBundle*)>;
  using OnFailure = std::function<void()>;

  std::string name;       // the bundle's name: the last part of its address
  std::string path;       // the content server's base address or a local folder
  std::uint32_t crc = 0;  // from the manifest; 0: not given
  engine::Hash128 hash;   // from the manifest; zero: not given. The cache version.
  bool succeeded = false;
  bool failed = false;
  bool isLoaded = false;
  bool isLoading = false;
  float progress = 0;  // download progress 0..1, set once per frame
  engine::Ref<engine::AssetBundle> bundle;
  std::vector<OnComplete> onComplete;  // chained; each attempt fires them once
  std::vector<OnFailure> onFailure;

  // Chains a callback; an empty one is ignored.
  void AddCallbacks(OnComplete complete, OnFailure failure);
  // Calls every success (or failure) callback once and drops both lists. A callback may
  // call back into the manager: the lists are taken off the record first.
  void Complete(engine::AssetBundle* loaded);
  void Fail();

  // "obrazki (loaded)": the name and state, for log lines.
  std::string ToString() const;
};
