// One word slot of a stage's word panel: filling, pictures, widths, read-and-animate.
#include "content/panel_word.h"

#include <string_view>

#include "board/kostka_menu.h"
#include "content/asset_bundle_manager.h"
#include "content/audio_manager.h"
#include "content/language_controller.h"
#include "game/etap.h"
#include "game/tessaro.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/utf8.h"

// Fills a word slot with its picture and letter images, then runs the sequence that reads and
// animates the word. CreateWord stores the word and key first, since the loading steps read them,
// and builds `litery` with one entry per character; later loops pair the two by index. MowAnimuj
// raises `animuje`, starts the tweens and hands over to PoMowAnimuj, which brings the letters back
// and lowers the flag. If the slot is disabled midway, OnDisable restores the resting state from
// `restX_` and `ramkaScale_`.
ENGINE_REGISTER(PanelWord, engine::Component) {
  ENGINE_FIELD(etap);
  ENGINE_FIELD(wyraz);
  ENGINE_FIELD(wyrazKey);
  ENGINE_FIELD(obraz);
  ENGINE_FIELD(literaWzor);
  ENGINE_FIELD(litery);
  ENGINE_FIELD(ulozone);
  ENGINE_FIELD(animuje);
  ENGINE_METHOD(LoadSprite);
  ENGINE_METHOD(LoadLettersSprites);
  ENGINE_METHOD(DestroySprite);
  ENGINE_METHOD(DestroyLettersSprites);
  ENGINE_METHOD(EnableImage);
  ENGINE_METHOD(MowAnimuj);
}

namespace {

std::u32string Chars(const std::string& word) { return engine::Utf8::Decode(word); }

std::string One(char32_t c) {
  std::string s;
  engine::Utf8::Append(s, c);
  return s;
}

}  // namespace

void PanelWord::Awake() {
  // The whole slot is the button that reads the word.
  auto* button = GetComponent<engine::Button>();
  if (!button) button = node()->AddComponent<engine::Button>();
  // The listener holds a Ref and tests it before the call, instead of relying on a bare `this`.
  button->onClick.AddListener([self = engine::Ref<PanelWord>(this)] {
    if (self) self->MowAnimuj();
  });
}

// Decodes the word on each call; an index past its end gets the letter factor.
float PanelWord::RestScale(std::size_t i) const {
  const std::u32string chars = Chars(wyraz);
  return i < chars.size() && chars[i] == U' ' ? kSpaceRest : kLetterRest;
}

void PanelWord::CreateWord(std::string newWyraz, std::string newKey) {
  wyraz = std::move(newWyraz);
  wyrazKey = std::move(newKey);
  LoadSprite();

  // A slot can be filled again, so the previous word's letter nodes go before new ones are made.
  for (auto& litera : litery)
    if (litera) engine::DestroyImmediate(litera->node());
  litery.clear();
  restX_.clear();
  if (!literaWzor) {
    engine::Debug::LogError("PanelWord: no letter template", node());
    return;
  }

  engine::Node* wzor = literaWzor->node();
  const engine::Vector3 wzorScale = wzor->localScale();
  auto* wzorRect = wzor->GetComponent<engine::RectTransform>();
  const float wzorWidth = wzorRect ? wzorRect->sizeDelta.x : 100.f;
  // The letters stand in a row from the template's place, each as wide as its size.
  // They are placed through their rectangles (anchored positions), which the interface
  // layout keeps; a node's local position alone is put back where its rectangle says.
  const engine::Vector2 start =
      wzorRect ? wzorRect->anchoredPosition()
               : engine::Vector2(wzor->localPosition().x, wzor->localPosition().y);
  // `x` is the left edge of the next cell and each image is centred in its cell. With a template
  // 100 wide at scale 1 and a start of 0, two letters sit at 20 and 60, a space at 90 and the next
  // letter at 120.
  float x = start.x;
  const std::u32string chars = Chars(wyraz);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    engine::Node* kopia = engine::Instantiate(wzor, wzor->parent());
    kopia->name = One(chars[i]);
    auto* image = kopia->GetComponent<engine::Image>();
    const bool spacja = chars[i] == U' ';
    const float factor = spacja ? kSpaceRest : kLetterRest;
    // A space keeps a fully transparent image without a sprite, so the indices of `litery` still
    // match the characters of the word.
    if (spacja && image) {
      image->sprite = nullptr;
      image->color = engine::Color{1, 1, 1, 0};
    }
    kopia->SetLocalScale(wzorScale * factor);
    const float width = wzorWidth * wzorScale.x * factor;
    const engine::Vector2 at(x + width * 0.5f, start.y);
    if (auto* rect = kopia->GetComponent<engine::RectTransform>()) {
      rect->SetAnchoredPosition(at);
    } else {
      kopia->SetLocalPosition({at.x, at.y, kopia->localPosition().z});
    }
    x += width;
    // Read back after placing, because the animation works in local positions while the row is
    // laid out in anchored ones.
    restX_.push_back(kopia->localPosition().x);
    kopia->SetActive(true);
    litery.emplace_back(image);
  }
  LoadLettersSprites();
}

void PanelWord::LoadSprite() {
  // Spaces in the key become hyphens for the asset name: "ice cream" is looked up as "ice-cream".
  std::string name = wyrazKey;
  for (char& c : name)
    if (c == ' ') c = '-';
  AssetBundleManager* manager = AssetBundleManager::instance();
  obrazSprite = manager ? manager->GetAsset<engine::Sprite>("obrazki", name) : nullptr;
  if (!obraz) return;
  obraz->sprite = obrazSprite;
  if (!node()->activeInHierarchy()) return;  // a hidden slot draws it when it shows
  // Off for one frame, so the image draws again with its new picture.
  obraz->SetEnabled(false);
  Invoke("EnableImage", engine::Time::deltaTime());
}

void PanelWord::EnableImage() {
  if (obraz) obraz->SetEnabled(true);
}

std::string PanelWord::LetterStyle() const {
  if (!etap || !etap->kostkaMenu) return {};
  auto* renderer = etap->kostkaMenu->node()->GetComponent<engine::MeshRenderer>();
  if (!renderer || renderer->sharedMaterials().empty() || !renderer->sharedMaterials()[0])
    return {};
  const engine::Texture* texture = renderer->sharedMaterials()[0]->mainTexture();
  if (!texture) return {};
  // Decoded to whole characters so that dropping the last one removes all bytes of a letter such
  // as "Ł". A texture named "Gen8Ł" gives "Gen8", then "Gen9".
  std::u32string style = Chars(texture->name);
  if (!style.empty()) style.pop_back();
  // The "Gen8" cubes show the letter pictures of "Gen9".
  if (style.starts_with(U"Gen8")) style.replace(0, 4, U"Gen9");
  return engine::Utf8::Encode(style);
}

// Each sprite's name is the style followed by the character, as in "Gen9" + "K". Without a game
// controller the letters' sprites are cleared.
void PanelWord::LoadLettersSprites() {
  Tessaro* tessaro = LanguageController::GameController();
  const std::string style = LetterStyle();
  const std::u32string chars = Chars(wyraz);
  for (std::size_t i = 0; i < chars.size() && i < litery.size(); ++i) {
    if (chars[i] == U' ' || !litery[i]) continue;
    litery[i]->sprite = tessaro ? tessaro->GetSprite(style + One(chars[i])) : nullptr;
  }
}

// Bundle assets belong to their bundle, which frees them when it is unloaded (the game
// unloads "obrazki" and "sprites" on going to the background); the slot lets go of them.
void PanelWord::DestroySprite() {
  // The image is emptied only if it still shows this slot's own picture; another sprite set on it
  // stays.
  if (obraz && obraz->sprite == obrazSprite) obraz->sprite = nullptr;
  obrazSprite = nullptr;
}

// Only the sprites are dropped; the images stay, so LoadLettersSprites can fill them again from
// `wyraz`.
void PanelWord::DestroyLettersSprites() {
  const std::u32string chars = Chars(wyraz);
  for (std::size_t i = 0; i < chars.size() && i < litery.size(); ++i)
    if (chars[i] != U' ' && litery[i]) litery[i]->sprite = nullptr;
}

// "KOT" gives 4 + 3 * 0.5 = 5.5, which PanelEtap::SetWidth turns into 5.5 * 2.5 + 1 = 14.75 canvas
// units.
float PanelWord::GetWidth() const {
  float width = 4.0f;
  for (char32_t c : Chars(wyraz)) width += c == U' ' ? 1.0f : 0.5f;
  return width;
}

void PanelWord::MowAnimuj() {
  engine::Debug::Log(node()->name + ": " + wyraz, node());
  if (AudioManager* audio = AudioManager::instance()) audio->Play("click");
  // A tap during the sequence still clicks but starts nothing; a second run would record
  // fanned-out positions and an enlarged frame as the resting ones.
  if (animuje) return;
  animuje = true;

  if (Tessaro* tessaro = LanguageController::GameController()) tessaro->Lektor(wyrazKey);

  if (obraz && obraz->node()->parent()) {
    engine::Node* ramka = obraz->node()->parent();
    const engine::Vector3 scale = ramka->localScale();
    ramkaScale_ = scale;
    engine::Tween::Scale(ramka, scale * 1.5f, 0.25f).SetEase(engine::Ease::OutBack);
    // Back after the pulse has held for 0.25 s.
    engine::Tween::Scale(ramka, scale, 0.4f).SetDelay(0.5f).SetEase(engine::Ease::OutQuad);
  }

  const engine::Vector3 wzorScale =
      literaWzor ? literaWzor->node()->localScale() : engine::Vector3{1, 1, 1};
  restX_.resize(litery.size());
  float d = 0;
  // `d` grows by 0.1 per entry, empty ones included, and sets both delay and distance: the letter
  // at index 3 moves 40 * 0.3 = 12 units.
  for (std::size_t i = 0; i < litery.size(); ++i, d += 0.1f) {
    if (!litery[i]) continue;
    engine::Node* n = litery[i]->node();
    n->SetActive(true);
    restX_[i] = n->localPosition().x;
    engine::Vector3 to = n->localPosition();
    to.x += kFanOut * d;
    engine::Tween::MoveLocal(n, to, 0.4f).SetEase(engine::Ease::OutBack);
    n->SetLocalEulerAngles({0, 0, -30});
    // -30 reads back as 330: turning to 360 swings forward by 30 to upright.
    engine::Tween::RotateZ(n, 360, 1.6f).SetDelay(d).SetEase(engine::Ease::InOutElastic);
    engine::Tween::Scale(n, wzorScale * kLetterRead, 0.4f)
        .SetDelay(d)
        .SetEase(engine::Ease::OutBack);
  }
  // The last turn starts at d - 0.1 and takes 1.6 s, so it ends half a second before this delay
  // runs out.
  StartCoroutine("PoMowAnimuj", PoMowAnimuj(2 + d));
}

engine::Routine PanelWord::PoMowAnimuj(float delay) {
  co_await engine::WaitSeconds(delay);
  const engine::Vector3 wzorScale =
      literaWzor ? literaWzor->node()->localScale() : engine::Vector3{1, 1, 1};
  float d = 0;
  for (std::size_t i = 0; i < litery.size(); ++i, d += 0.1f) {
    if (!litery[i]) continue;
    engine::Node* n = litery[i]->node();
    engine::Tween::Scale(n, wzorScale * RestScale(i), 0.2f)
        .SetDelay(d)
        .SetEase(engine::Ease::InBack);
    // Starts from the fanned-out position and takes off the same kFanOut * d that MowAnimuj added,
    // so both loops must step `d` alike.
    engine::Vector3 to = n->localPosition();
    to.x -= kFanOut * d;
    engine::Tween::MoveLocal(n, to, 0.4f).SetDelay(d).SetEase(engine::Ease::InBack);
  }
  // The last letter starts back at d - 0.1 and needs 0.4 s, so it is home 0.1 s before taps are
  // accepted again.
  co_await engine::WaitSeconds(d + 0.4f);
  animuje = false;
}

void PanelWord::PutLettersToRest() {
  const engine::Vector3 wzorScale =
      literaWzor ? literaWzor->node()->localScale() : engine::Vector3{1, 1, 1};
  for (std::size_t i = 0; i < litery.size(); ++i) {
    if (!litery[i]) continue;
    engine::Node* n = litery[i]->node();
    // Tweens are cancelled before the values are set, or a running one could overwrite them.
    engine::Tween::Cancel(n);
    n->SetLocalEulerAngles({0, 0, 0});
    n->SetLocalScale(wzorScale * RestScale(i));
    if (i < restX_.size()) {
      engine::Vector3 p = n->localPosition();
      // The saved x is used because the current one may be anywhere along the fan-out.
      p.x = restX_[i];
      n->SetLocalPosition(p);
    }
  }
}

void PanelWord::OnDisable() {
  // The routine stops with the node; the letters go back to rest at once.
  if (!animuje) return;
  PutLettersToRest();
  if (obraz && obraz->node()->parent()) {
    engine::Tween::Cancel(obraz->node()->parent());
    obraz->node()->parent()->SetLocalScale(ramkaScale_);
  }
  // PoMowAnimuj no longer gets to clear the flag; left set, it would make MowAnimuj ignore later
  // taps.
  animuje = false;
}
