/*
 * Queues completion and failure callbacks and fires the matching list when an attempt ends,
 * dropping the other; a callback added while they run waits for the next attempt.
 */
#include "content/asset_config.h"

void AssetConfig::AddCallbacks(OnComplete complete, OnFailure failure) {
  if (complete) onComplete.push_back(std::move(complete));
  if (failure) onFailure.push_back(std::move(failure));
}

void AssetConfig::Complete(engine::AssetBundle* loaded) {
  std::vector<OnComplete> calls = std::move(onComplete);
  onComplete.clear();
  onFailure.clear();
  for (const OnComplete& call : calls) call(loaded);
}

void AssetConfig::Fail() {
  std::vector<OnFailure> calls = std::move(onFailure);
  onComplete.clear();
  onFailure.clear();
  for (const OnFailure& call : calls) call();
}

std::string AssetConfig::ToString() const {
  // The first true flag wins: a missing local file has both failed and isLoading set, and reads
  // "failed".
  const char* state = isLoaded    ? "loaded"
                      : failed    ? "failed"
                      : succeeded ? "unloaded"
                      : isLoading ? "loading"
                                  : "idle";
  return name + " (" + state + ")";
}
