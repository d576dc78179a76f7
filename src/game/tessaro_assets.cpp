#include "game/tessaro.h"

engine::Routine Tessaro::LoadMainAssetBundles() { co_return; }
void Tessaro::UnloadMainAssetBundles() {}
void Tessaro::ReloadLettersSprites() {}
engine::Texture* Tessaro::GetTexture(std::string_view) { return nullptr; }
engine::Sprite* Tessaro::GetSprite(std::string_view) { return nullptr; }
void Tessaro::LoadObraz(std::string_view) {}
