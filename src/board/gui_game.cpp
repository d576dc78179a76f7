/*
 * Turns a caught firefly into a squash sound, a fading mark on the overlay, an analytics event and
 * one point. Awake makes sure the mark template has a picture before it is copied. Each
 * AddFireFlyDead call then makes its own copy, which carries its own fade and is destroyed when
 * that ends. Sound, mark and point are independent: a missing audio manager, template or
 * controller skips just its own part.
 */
#include "board/gui_game.h"

#include <string>

#include "board/fire_fly_dead.h"
#include "content/audio_manager.h"
#include "game/prefs.h"
#include "game/saturating_add.h"
#include "game/tessaro.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "screens/gui_score.h"
#include "util/extensions.h"

ENGINE_REGISTER(GUI_Game, GUIplansza) {
  ENGINE_FIELD(fireFlyDeadWzor);
  ENGINE_FIELD(canvas);
  ENGINE_FIELD(kamera);
}

void GUI_Game::Awake() {
  GUIplansza::Awake();
  engine::Node* wzor = fireFlyDeadWzor.get();
  if (!wzor) return;
  // The picture named by FireFlyDead comes first, then an Image on the node itself. AddFireFlyDead
  // searches a copy in the same order, so keep the two alike: the image that got the splat must be
  // the one that fades.
  engine::Image* image = nullptr;
  if (auto* dead = wzor->GetComponent<FireFlyDead>()) image = dead->image.get();
  if (!image) image = wzor->GetComponent<engine::Image>();
  if (image && !image->sprite) {
    splat_ = FireFlyDead::MakeSplatSprite();
    image->sprite = splat_.get();
  }
}

void GUI_Game::AddFireFlyDead(engine::Vector3 pos) {
  const int which = engine::Random::Range(1, 3);  // 1 or 2
  if (AudioManager* audio = AudioManager::instance()) {
    audio->Play("zgniatanie-robala" + std::to_string(which), 0, false, 1, 1);
  }

  if (engine::Node* wzor = fireFlyDeadWzor.get()) {
    engine::Node* mark = engine::Instantiate(wzor, wzor->parent());
    // Without both the canvas and the camera no position is set here.
    if (canvas && kamera) {
      const engine::Vector2 at = Extensions::WorldToCanvas(canvas.get(), kamera.get(), pos);
      if (auto* rt = mark->GetComponent<engine::RectTransform>()) {
        rt->SetAnchoredPosition(at);
      } else {
        mark->SetLocalPosition({at.x, at.y, 0});
      }
    }
    const float s = engine::Random::Range(0.5f, 1.f);
    mark->SetLocalScale({s, s, s});
    mark->SetLocalEulerAngles({0, 0, engine::Random::Range(-45.f, 45.f)});
    // Switched on last, so the mark first shows with its place, size and tilt set.
    mark->SetActive(true);

    engine::Image* image = nullptr;
    if (auto* dead = mark->GetComponent<FireFlyDead>()) image = dead->image.get();
    if (!image) image = mark->GetComponent<engine::Image>();
    // The callbacks run up to 20 seconds later, so they hold Refs and test them in case the mark
    // is gone by then.
    engine::Ref<engine::Image> img = image;
    engine::Ref<engine::Node> markRef = mark;
    engine::Tween::Value(mark, engine::Color::White(), engine::Color(1, 1, 1, 0), kMarkFadeSeconds,
                         [img](engine::Color c) {
                           if (img) img->color = c;
                         })
        .OnComplete([markRef] {
          if (markRef) engine::Destroy(markRef.get());
        });
  }

  engine::Analytics::CustomEvent("fire-fly-dead",
                                 {{"lang", Prefs::GetString(Prefs::Lang).value_or("")}});

  // The score screen and the controller's count are raised separately, so the count still rises
  // without a score screen.
  if (Tessaro* t = Tessaro::instance()) {
    if (GUI_Score* score = t->guiScore.get()) score->AddToScore(1, false);
    t->score = SaturatingAdd(t->score, 1);
  }
}
