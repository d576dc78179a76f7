// The letter cube: letter textures, speech on touch, the drag force, housekeeping, knocks.
#include "board/kostka.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "board/plansza.h"
#include "board/pole.h"
#include "content/audio_source_kwb.h"
#include "content/language_controller.h"
#include "game/etap.h"
#include "game/tessaro.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/gesture/raw_touch_gesture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"
#include "platform/ui/utf8.h"

using engine::Vector2;
using engine::Vector3;

ENGINE_REGISTER(Kostka, engine::Component) {
  ENGINE_FIELD(mf);
  ENGINE_FIELD(speed);
  ENGINE_FIELD(plansza);
  ENGINE_FIELD(litera);
  ENGINE_METHOD(MowLitere);
}

namespace {

// The letter texture's name for `letter` from a texture name "<stem>_<previous letter>":
// the stem lower-cased, the separator and the letter. Characters, not bytes, are cut, so a
// national letter at the end ("malina_Ż") leaves the stem whole, and so does a capital's
// "drewno^a".
std::string LetterTextureName(const std::string& current, const std::string& letter,
                              std::string_view separator) {
  std::u32string chars = engine::Utf8::Decode(current);
  if (chars.size() >= 2)
    chars.resize(chars.size() - 2);
  else
    chars.clear();
  std::string stem = engine::Utf8::Encode(chars);
  Tessaro* t = Tessaro::instance();
  return (t ? t->NaMale(stem) : stem) + std::string(separator) + letter;
}

bool IsNationalCharacter(const std::string& s) {
  LanguageController* lc = LanguageController::instance();
  return lc && lc->unicode.contains(s);
}

// The direction `from` turned towards `to` by at most `maxRadians` (both unit vectors).
Vector3 RotateTowards(const Vector3& from, const Vector3& to, float maxRadians) {
  float cosAngle = glm::clamp(glm::dot(from, to), -1.0f, 1.0f);
  float angle = std::acos(cosAngle);
  if (angle <= maxRadians || angle < 1e-6f) return to;
  Vector3 axis = glm::cross(from, to);
  if (glm::length(axis) < 1e-6f) axis = engine::math::Up;  // opposite: turn about up
  return engine::math::AngleAxis(glm::degrees(maxRadians), glm::normalize(axis)) * from;
}

}  // namespace

void Kostka::Awake() {
  mr = GetComponent<engine::MeshRenderer>();
  rb = GetComponent<engine::Rigidbody>();
  collider = GetComponent<engine::BoxCollider>();
  if (!mf) mf = GetComponent<engine::MeshFilter>();
}

void Kostka::OnEnable() {
  rb = GetComponent<engine::Rigidbody>();
  gesture = GetComponent<engine::RawTouchGesture>();
  if (engine::RawTouchGesture* g = gesture.get()) {
    touches_.Subscribe(*g, this, &Kostka::touchBeganHandler, &Kostka::touchMovedhandler,
                       &Kostka::touchCancelledhandler, &Kostka::touchEndedHandler);
  }
  // The cubes of one word run their housekeeping on different steps.
  time = engine::Random::Range(0.0f, 2.0f);
}

void Kostka::OnDisable() { touches_.Unsubscribe(); }

void Kostka::Start() {
  isDragging = false;
  speed = kSpeed;
  Tessaro* t = Tessaro::instance();
  kamera = t ? t->cameraPlansza.get() : nullptr;
  // A cube the word turn put on its field before it was shown is linked again by the
  // field's trigger when it lands.
  pole = nullptr;
}

// --- letter ---

void Kostka::Litera(std::string_view text) {
  const std::string s(text);
  engine::Debug::Log("Litera: " + s);
  if (s.empty()) {
    engine::Debug::LogWarning("s == null", node());
    return;
  }
  std::u32string chars = engine::Utf8::Decode(s);
  litera = engine::Utf8::Encode(chars.substr(0, 1));

  std::string name = s;
  Tessaro* game = Tessaro::instance();
  if (!IsNationalCharacter(s)) name = game ? game->NaMale(s) : s;
  // A capital on a stage of small letters (a German noun's first letter) wears a face of its
  // own: "drewno^a" beside the small "drewno_a" (the bundles ignore letter case in names).
  const bool capitalOnSmallStage = etap && !etap->czyDuze && game &&
                                   game->NaDuze(litera) == litera && game->NaMale(litera) != litera;
  const std::string_view separator = capitalOnSmallStage ? kCapitalSeparator : "_";

  // A copy that has never been active has not looked its renderer up yet.
  if (!mr) mr = GetComponent<engine::MeshRenderer>();
  engine::MeshRenderer* renderer = mr.get();
  std::vector<std::shared_ptr<engine::Material>> mats;
  if (renderer) mats = renderer->materials();
  if (mats.empty() || !mats[0]) {
    engine::Debug::LogWarning("m==null", node());
    return;
  }
  engine::Material& m = *mats[0];
  engine::Texture* mainTex = m.GetTexture("_MainTex");
  if (!mainTex || mainTex->name.empty()) {
    engine::Debug::LogWarning("name==null", node());
    return;
  }
  const std::string mainName = LetterTextureName(mainTex->name, name, separator);
  m.SetTexture("_MainTex", game ? game->GetTexture(mainName) : nullptr);
  if (m.HasProperty("_BumpMap")) {
    if (engine::Texture* bump = m.GetTexture("_BumpMap"); bump && !bump->name.empty()) {
      const std::string bumpName = LetterTextureName(bump->name, name, separator);
      m.SetTexture("_BumpMap", game ? game->GetTexture(bumpName) : nullptr);
    }
  }
  renderer->SetMaterials(mats);
  node()->SetActive(true);
}

void Kostka::MowLitere() {
  if (Tessaro* t = Tessaro::instance()) t->Lektor(t->NaDuze(litera));
}

// --- touch ---

void Kostka::touchBeganHandler(const engine::TouchPoint& touch) {
  Tessaro* t = Tessaro::instance();
  if (!t || t->gdzieJestesmy == GdzieJestesmy::Sukces) return;

  // Speech only when the narrator is free: a child who grabs a cube while a word is read
  // out still gets the cube, but not a second voice over the first.
  AudioSourceKWB* lektor = t->audioLektor;
  if (lektor && lektor->audioSource && !lektor->audioSource->isPlaying()) {
    const int n = t->currEtap ? t->currEtap->etap : 1;
    if (n <= 2) {
      t->Lektor("letter");
      Invoke("MowLitere", t->DlugoscFrazy());
    } else if (n <= 9) {
      MowLitere();
    }
  }

  if (engine::Camera* cam = kamera.get()) {
    Vector3 s = cam->WorldToScreenPoint(node()->position());
    delta = Vector2(s.x, s.y) - touch.position;
  }
  finger_ = touch.position;
  node()->SetPosition(node()->position() + Vector3(0, kLift, 0));
  isDragging = true;
  if (engine::Rigidbody* body = rb.get()) {
    body->useGravity = false;
    body->mass = kMassFree;
    body->drag = kDragHeld;
  }
}

void Kostka::touchMovedhandler(const engine::TouchPoint& touch) {
  Tessaro* t = Tessaro::instance();
  if (!isDragging || !t || t->gdzieJestesmy == GdzieJestesmy::Sukces) return;
  finger_ = touch.position;
  FollowFinger();
  // Turn the letter towards the child (world +z) a little each move: 10 radians a second.
  const Vector3 p = node()->position();
  Vector3 fwd = node()->forward();
  Vector3 turned =
      RotateTowards(glm::normalize(fwd), engine::math::Forward, engine::Time::deltaTime() * 10);
  node()->LookAt(p + turned);
}

void Kostka::FollowFinger() {
  engine::Camera* cam = kamera.get();
  Tessaro* t = Tessaro::instance();
  if (!cam || !t) return;
  const Vector3 p = node()->position();
  // Where the cube would lie if it dropped now, as the child sees it: the finger carries
  // that spot, so the cube lands where the finger lets it go.
  Vector3 s = cam->WorldToScreenPoint(Vector3(p.x, 0.5f * t->w, p.z));
  // Screen x drives world x and screen y drives world z: the finger's lead over the spot,
  // in pixels. The vertical part is a spring towards hover height.
  force.x = finger_.x - s.x + delta.x;
  force.y = (kHoverHeight * t->w - p.y) * 30;
  force.z = finger_.y - s.y + delta.y;
}

void Kostka::touchEndedHandler(const engine::TouchPoint&) {
  Tessaro* t = Tessaro::instance();
  if (t && t->gdzieJestesmy == GdzieJestesmy::Sukces) return;
  engine::Rigidbody* body = rb.get();
  // Let go over an empty field: it drops into it (the field takes it while it is still
  // the dragged cube, which passes the drag tutorial). The field sets its weight, and the
  // row's check may already have knocked it out again.
  if (!pole && body && t && isDragging) {
    const Vector3 p = node()->position();
    for (const engine::Ref<Pole>& f : t->pola) {
      Pole* field = f.get();
      if (!field || field->kostka || !field->node()->activeInHierarchy()) continue;
      const Vector3 c = field->node()->position();
      if (glm::length(Vector2(p.x - c.x, p.z - c.z)) < kCatchRadius * t->w) {
        field->Przyjmij(*this);
        return;
      }
    }
  }
  force = Vector3(0, 0, 0);
  isDragging = false;
  if (!body) return;
  body->useGravity = true;
  body->drag = 0;
  CzyWpolu();
}

void Kostka::touchCancelledhandler(const engine::TouchPoint&) {
  // The drag state stays as it is until a later touch ends on the cube.
  engine::Debug::Log("touchCancelledhandler");
}

bool Kostka::CzyWpolu() {
  Pole* p = pole.get();
  if (!p) return false;
  Tessaro* t = Tessaro::instance();
  const float w = t ? t->w : 1.0f;
  Vector3 a = node()->position(), b = p->node()->position();
  const float d = glm::length(Vector2(a.x - b.x, a.z - b.z));
  engine::Rigidbody* body = rb.get();
  if (d > kInFieldTolerance * w) {
    if (body) body->mass = kMassFree;
    return false;
  }
  if (body) body->mass = kMassInField;
  return true;
}

// --- physics step ---

void Kostka::FixedUpdate() {
  Tessaro* t = Tessaro::instance();
  if (!t || t->gdzieJestesmy != GdzieJestesmy::Gra) return;
  const float step = engine::Time::fixedDeltaTime();
  if (engine::Rigidbody* body = rb.get()) body->AddForce(force * speed * step);
  if (!isDragging && pole) HoldInField();
  time += step;
  if (time <= kHousekeepingPeriod) return;
  time = 0;
  // A held cube is where the finger has it, also near the edge of the view.
  if (!isDragging) Housekeeping();
}

void Kostka::Update() {
  // The finger may stand still and send no moves: the force follows it every frame, so the
  // cube comes to rest under it.
  Tessaro* t = Tessaro::instance();
  if (isDragging && t && t->gdzieJestesmy == GdzieJestesmy::Gra) FollowFinger();
}

void Kostka::HoldInField() {
  Pole* field = pole.get();
  engine::Rigidbody* body = rb.get();
  // Only a cube the field holds heavy: a light one is being knocked out.
  if (!field || !body || body->mass < kMassInField || body->isKinematic) return;
  const Vector3 spot = field->node()->position();
  const Vector3 p = node()->position();
  const Vector3 v = body->velocity();
  if (std::abs(p.x - spot.x) > 1e-3f || std::abs(p.z - spot.z) > 1e-3f)
    node()->SetPosition(Vector3(spot.x, p.y, spot.z));
  if (engine::math::Angle(node()->rotation(), engine::math::Identity()) > 0.5f)
    node()->SetRotation(engine::math::Identity());
  body->SetVelocity(Vector3(0, v.y, 0));
  body->SetAngularVelocity(Vector3(0, 0, 0));
}

void Kostka::Housekeeping() {
  Tessaro* t = Tessaro::instance();
  engine::Node* n = node();
  Vector3 p = n->position();

  // Off the board or through it: back above the middle.
  if (glm::length(p) > 20 || p.y < 0) {
    n->SetPosition(Vector3(0, 10, 0));
    if (engine::Rigidbody* body = rb.get()) body->SetVelocity(Vector3(0, 0, 0));
    p = n->position();
  }
  if (pole) return;

  // Lying on a field that has not taken it (it slid on sideways, say): a small nudge along
  // +z and back makes the trigger look again.
  for (const engine::Ref<Pole>& f : t->pola) {
    Pole* field = f.get();
    if (!field) continue;
    Vector3 spot = field->node()->position() + Vector3(0, t->w * 0.5f, 0);
    if (glm::length(p - spot) < 0.3f) {
      engine::Ref<engine::Node> self(n);
      engine::Tween::Move(n, p + Vector3(0, 0, 0.1f), 0.2f)
          .SetEase(engine::Ease::InOutBack)
          .OnComplete([self] {
            if (engine::Node* m = self.get())
              engine::Tween::Move(m, m->position() + Vector3(0, 0, -0.1f), 0.3f)
                  .SetEase(engine::Ease::InOutBack);
          });
    }
  }

  engine::Camera* cam = kamera.get();
  if (!cam) return;
  bool inView = true;
  for (const engine::Plane& plane : cam->CalculateFrustumPlanes())
    if (plane.GetDistanceToPoint(p) < 0) inView = false;
  if (inView) return;

  // Out of view: towards the board's vertical axis. In front of the row of fields it is
  // thrown back up and in; behind it, carried back.
  Vector3 towards = Vector3(0, p.y, 0) - p;
  Vector3 dir = glm::length(towards) > 1e-6f ? glm::normalize(towards) : Vector3(0, 0, 0);
  const float rowZ = t->pole ? t->pole->node()->position().z : 0.0f;
  engine::Rigidbody* body = rb.get();
  if (p.z < rowZ) {
    n->SetPosition(p + engine::math::Up * t->w);
    if (body) {
      body->AddForce((dir + 2.0f * engine::math::Up) * 100.0f);
      body->AddTorque(Vector3(100, 0, engine::Random::Range(-200.0f, 200.0f)));
    }
  } else {
    if (body) body->isKinematic = true;
    engine::Ref<engine::Rigidbody> bodyRef(body);
    engine::Tween::Move(n, p + dir, 1).SetEase(engine::Ease::InOutSine).OnComplete([bodyRef] {
      if (engine::Rigidbody* b = bodyRef.get()) b->isKinematic = false;
    });
  }
}

void Kostka::OnCollisionEnter(engine::Collision&) {
  engine::Rigidbody* body = rb.get();
  if (!body) return;
  const float now = engine::Time::time();
  if (glm::length(body->velocity()) / 20 > 0.1f && now - lastAudioPlay > 0.5f) {
    Plansza* board = plansza.get();
    if (engine::AudioSource* knock = board ? board->audioKlocek.get() : nullptr) {
      // One source for every cube: a new knock restarts it.
      knock->pitch = engine::Random::Range(0.8f, 1.8f);
      knock->Play();
    }
    lastAudioPlay = now;
  }
}
