// The controller's game assets: the three main bundles (loaded, unloaded on going to the
// background, loaded again on return), letter textures and sprites, the word's picture.
#include <memory>
#include <string>

#include "board/obraz.h"
#include "board/plansza.h"
#include "content/asset_bundle_manager.h"
#include "content/panel_etap.h"
#include "content/panel_word.h"
#include "game/etap.h"
#include "game/tessaro.h"
#include "platform/assets/bundle_cache.h"
#include "platform/assets/sprite_atlas.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/utf8.h"
#include "screens/guis.h"
#include "screens/transition.h"

namespace {

// The three names serve both as bundle names for loading, reloading and unloading and as the
// bundle argument of GetAsset, so the calls must agree on them.
constexpr const char* kObrazki = "obrazki";
constexpr const char* kSprites = "sprites";
constexpr const char* kTextures = "textures";

// An address set on the controller wins; an empty one falls back to the address held by the bundle
// manager.
std::string ServerBase() {
  return Tessaro::myServerAndroid.empty() ? AssetBundleManager::MyServerAndroid()
                                          : Tessaro::myServerAndroid;
}

void SetGUI(const char* name, bool show) {
  if (GUIs* guis = GUIs::instance()) guis->SetActiveGUI(name, show, Transition::Cut, 1);
}

// Every solved word slot of every unlocked stage.
template <typename F>
void ForSolvedSlots(const std::vector<engine::Ref<Etap>>& etapy, F&& f) {
  for (const auto& etap : etapy) {
    // Empty stage references and stages without a panel drop out here, so the callback gets a
    // reference that needs no null check.
    if (!etap || !etap->aktywny || !etap->panelEtap) continue;
    for (const auto& slot : etap->panelEtap->words)
      if (slot && slot->ulozone) f(*slot);
  }
}

}  // namespace

// Loads the bundles strictly one after another: each record goes into its own config field, and
// the next request waits until that record reports success. The closing log line is therefore
// reached only when all three have succeeded.
engine::Routine Tessaro::LoadMainAssetBundles() {
  AssetBundleManager* manager = AssetBundleManager::instance();
  // The callbacks can fire after this routine has moved on, so they hold a Ref and test it before
  // they touch the controller.
  engine::Ref<Tessaro> self(this);
  std::shared_ptr<AssetConfig>* records[] = {&configObrazki, &configSprites, &configTextures};
  const char* names[] = {kObrazki, kSprites, kTextures};
  for (int i = 0; i < 3; ++i) {
    std::shared_ptr<AssetConfig> record = manager->LoadAssetBundle(
        ServerBase(), names[i],
        [self](engine::AssetBundle* b) {
          if (self) self->AssetBundleOnComplete(b);
        },
        [self] {
          if (self) self->AssetBundleOnFailed();
        },
        false);
    *records[i] = record;
    // A null record ends the whole routine: the remaining bundles are not requested. The null has
    // by then replaced the old value of the config field.
    if (!record) {
      SetGUI("No Internet", true);
      co_return;
    }
    // The condition holds a bare pointer; the local shared_ptr keeps the record alive for as long
    // as the routine is suspended here.
    co_await engine::WaitUntil{[r = record.get()] { return r->succeeded; }};
  }
  engine::Debug::Log("LoadMainAssetBundles() finished", node());
}

// The textures bundle stays loaded. ReloadMainAssetBundles brings back the same two bundles, so a
// bundle added to one of the two methods belongs in the other as well.
void Tessaro::UnloadMainAssetBundles() {
  AssetBundleManager* manager = AssetBundleManager::instance();
  manager->UnloadAssetBundle(kObrazki, true);
  manager->UnloadAssetBundle(kSprites, true);
}

void Tessaro::ReloadLettersSprites() {
  engine::Debug::Log("ReloadLettersSprites", node());
  ForSolvedSlots(etapy, [](PanelWord& slot) {
    slot.LoadSprite();
    slot.LoadLettersSprites();
  });
}

engine::Texture* Tessaro::GetTexture(std::string_view name) {
  const std::string n(name);
  engine::Texture* texture =
      AssetBundleManager::instance()->GetAsset<engine::Texture>(kTextures, n);
  // A missing texture is reported but still returned as null, so callers have to test the result.
  if (!texture)
    engine::Debug::LogWarning("W asset bundle textures brak textury o nazwie: " + n, node());
  return texture;
}

engine::Sprite* Tessaro::GetSprite(std::string_view name) {
  // A letter sprite "kreda_Ą" lives in the atlas "kreda": its name less two characters.
  std::u32string atlasName = engine::Utf8::Decode(name);
  // The cut counts characters, not bytes: "kreda_Ą" has seven and leaves "kreda", while cutting
  // two bytes would remove only the "Ą". Names shorter than two characters give an empty atlas
  // name instead of wrapping the size below zero.
  atlasName.resize(atlasName.size() >= 2 ? atlasName.size() - 2 : 0);
  engine::SpriteAtlas* atlas = AssetBundleManager::instance()->GetAsset<engine::SpriteAtlas>(
      kSprites, engine::Utf8::Encode(atlasName));
  if (!atlas) return nullptr;
  return atlas->GetSprite(name).get();
}

// Spaces in the key become hyphens, so the key "a b" looks up the asset "a-b".
void Tessaro::LoadObraz(std::string_view key) {
  std::string name(key);
  for (char& c : name)
    if (c == ' ') c = '-';
  // The member keeps a shared hold on the texture, since the material below is handed only a bare
  // pointer. It is set even when there is no board to show it.
  obrazTex = AssetBundleManager::instance()->GetAssetShared<engine::Texture>(kObrazki, name);
  if (!plansza) return;
  engine::MeshRenderer* ground = plansza->ziemiaMR.get();
  if (!ground && plansza->ziemia) ground = plansza->ziemia->GetComponent<engine::MeshRenderer>();
  if (!ground) return;
  if (std::shared_ptr<engine::Material> m = ground->material())
    m->SetTexture("_AlphaTex", obrazTex.get());
  // Every new picture flashes in, not only the first one after the board was shown.
  if (Obraz* obraz = ground->GetComponent<Obraz>()) obraz->FejdIn();
}

// Only logs. The loading routine learns of success from the record's succeeded flag, not from this
// call.
void Tessaro::AssetBundleOnComplete(engine::AssetBundle* bundle) {
  engine::Debug::Log("Asset Bundle wczytany: " + (bundle ? bundle->name : std::string("null")),
                     node());
}

void Tessaro::AssetBundleOnFailed() {
  engine::Debug::LogWarning("Nie udalo sie wczytac AssetBundle!!!!", node());
  SetGUI("No Internet", true);
  SetGUI("Black", false);
}

void Tessaro::ReloadMainAssetBundles() {
  AssetBundleManager* manager = AssetBundleManager::instance();
  engine::Ref<Tessaro> self(this);
  const std::pair<const char*, std::shared_ptr<AssetConfig>*> bundles[] = {
      {kObrazki, &configObrazki}, {kSprites, &configSprites}};
  for (const auto& [name, record] : bundles) {
    // A bundle still loading is left to finish rather than requested again. A config field that is
    // still null does not stop the reload, which goes by name.
    if (*record && (*record)->isLoading) continue;
    manager->ReloadAssetBundle(
        name,
        [self](engine::AssetBundle* b) {
          if (self) self->AssetBundleOnComplete(b);
        },
        [self] {
          if (self) self->AssetBundleOnFailed();
        });
  }
}

// Walks the same solved slots as ReloadLettersSprites, so what one drops the other can load again.
void Tessaro::DestroyLettersSprites() {
  engine::Debug::Log("DestroyLettersSprites", node());
  ForSolvedSlots(etapy, [](PanelWord& slot) {
    slot.DestroySprite();
    slot.DestroyLettersSprites();
  });
}

void Tessaro::DeleteAssetBundles() {
  for (const auto& folder : engine::BundleCache::GetAllCachePaths())
    engine::Debug::Log("DeleteAssetBundles from cache: " + folder.string(), node());
  AssetBundleManager* manager = AssetBundleManager::instance();
  // The names are collected first, so that unloading does not happen while the manager's own table
  // is being walked.
  std::vector<std::string> loaded;
  for (const auto& [name, record] : manager->m_configs)
    if (record && record->isLoaded) loaded.push_back(name);
  for (const std::string& name : loaded) {
    engine::Debug::Log("Deleting: " + name, node());
    manager->UnloadAssetBundle(name, true);
    engine::BundleCache::ClearAllCachedVersions(name);
  }
}
