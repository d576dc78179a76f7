/*
 * A set of static helpers for placing and fitting nodes, converting coordinates and colours,
 * timing, spreading objects out, and handling text and device facts. Most stand alone, but the
 * fitting functions share one pattern: set the scale to 1, measure the bounds, derive a uniform
 * scale, then measure again to line up the centres. The grid functions use GridNode to keep cells
 * distinct. The random generator behind rng() is the only state kept here between calls.
 */
#include "util/extensions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "platform/core/component.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/device_info.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/utf8.h"

using engine::Bounds;
using engine::Node;
using engine::Vector2;
using engine::Vector3;

namespace {

// Only a box with no extent on all three axes counts as empty; a flat sprite with zero depth does
// not.
bool Empty(const Bounds& b) { return b.extents == Vector3(0, 0, 0); }

// Bounds is built from a centre and a full size, hence the halved sum and the plain difference of
// the corners.
void Encapsulate(Bounds& box, const Bounds& other) {
  const Vector3 lo = glm::min(box.min(), other.min()), hi = glm::max(box.max(), other.max());
  box = Bounds((lo + hi) * 0.5f, hi - lo);
}

// Reads two digits, high one first: "7F" gives 7 * 16 + 15 = 127. The caller makes sure that at +
// 1 is still inside the text.
int HexByte(std::string_view hex, std::size_t at) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument("not a hexadecimal digit");
  };
  return digit(hex[at]) * 16 + digit(hex[at + 1]);
}

// Clamping first keeps out-of-range channels from wrapping in the cast; 0.5 becomes 127.5 and
// rounds to 128.
std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The sign is not counted in the width, so 5 gives "05" and -5 gives "-05".
std::string Pad2(long long v) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
  return (v < 0 ? "-" : "") + s;
}

}  // namespace

bool Extensions::GridNode::CheckIfUnique(const std::vector<GridNode>& nodes) const {
  return std::none_of(nodes.begin(), nodes.end(),
                      [this](const GridNode& n) { return n.x == x && n.y == y; });
}

// --- placement ---

void Extensions::SetTransform(Node* t1, const Node* t2) {
  // Position and rotation are taken in world space but the scale is local, so under differently
  // scaled parents the two nodes can still differ in size.
  t1->SetPositionAndRotation(t2->position(), t2->rotation());
  t1->SetLocalScale(t2->localScale());
}

void Extensions::SetTransform(engine::Component* o, const Node* t) { SetTransform(o->node(), t); }

// Adds position and local scale only; the rotation stays as it is. MinusTransform undoes it with
// the same t2, up to rounding.
void Extensions::PlusTransform(Node* t1, const Node* t2) {
  t1->SetPosition(t1->position() + t2->position());
  t1->SetLocalScale(t1->localScale() + t2->localScale());
}

void Extensions::MinusTransform(Node* t1, const Node* t2) {
  t1->SetPosition(t1->position() - t2->position());
  t1->SetLocalScale(t1->localScale() - t2->localScale());
}

// The scale becomes zero, not one, so the node shrinks to nothing until a scale is set again.
void Extensions::TransformZero(Node* t1) {
  t1->SetPositionAndRotation({0, 0, 0}, engine::math::Identity());
  t1->SetLocalScale({0, 0, 0});
}

// Depth first, the node itself before its children, so with duplicate names the first match in
// that order wins.
Node* Extensions::Search(Node* target, std::string_view name) {
  if (!target) return nullptr;
  if (target->name == name) return target;
  for (const auto& child : target->children())
    if (Node* found = Search(child.get(), name)) return found;
  return nullptr;
}

// --- canvas ---

Vector2 Extensions::WorldToCanvas(const Node* canvas, const engine::Camera* camera,
                                  const Vector3& worldPosition) {
  const Vector3 v = camera->WorldToViewportPoint(worldPosition);
  const auto* rt = canvas->GetComponent<engine::RectTransform>();
  const Vector2 size = rt ? rt->rect().size() : Vector2(0, 0);
  // Moves the origin from the canvas corner to its centre: a viewport x of 0.75 on a canvas 800
  // wide gives 600 - 400 = 200. Without a RectTransform the size is zero and so is the result.
  return {v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f};
}

Vector2 Extensions::WorldToCanvas(const engine::Canvas* canvas, const engine::Camera* camera,
                                  const Vector3& worldPosition) {
  return WorldToCanvas(canvas->node(), camera, worldPosition);
}

void Extensions::SetLeft(engine::RectTransform* rt, float left) {
  rt->SetOffsetMin({left, rt->offsetMin().y});
}

// The inset counts inwards while offsetMax grows to the right, so the sign flips: SetRight(rt, 10)
// stores -10. SetTop does the same for y.
void Extensions::SetRight(engine::RectTransform* rt, float right) {
  rt->SetOffsetMax({-right, rt->offsetMax().y});
}

void Extensions::SetTop(engine::RectTransform* rt, float top) {
  rt->SetOffsetMax({rt->offsetMax().x, -top});
}

void Extensions::SetBottom(engine::RectTransform* rt, float bottom) {
  rt->SetOffsetMin({rt->offsetMin().x, bottom});
}

namespace {
// Moves the node sideways until its collider touches the screen edge and returns the new world x.
// An inactive node is logged but still moved; without a main camera nothing moves and the current
// x comes back.
float AnchorTo(Node* o, bool right) {
  if (!o->activeInHierarchy())
    engine::Debug::LogWarning(o->name + " jest nieaktywny - mozliwy blad!!", o);
  const engine::Camera* cam = engine::Camera::main();
  Vector3 p = o->position();
  if (!cam) {
    engine::Debug::LogError("AnchorTo: there is no main camera", o);
    return p.x;
  }
  // The edge is looked up at the node's own depth, since under a perspective camera its world x
  // changes with distance.
  const float d = std::abs(cam->node()->position().z - p.z);
  const float sx = right ? static_cast<float>(engine::Screen::width()) : 0.0f;
  const float edge = cam->ScreenToWorldPoint({sx, 0, d}).x;
  const float half = Extensions::Collider2DBounds(o).extents.x;
  // Half the collider's width keeps the whole shape on screen: a right edge at 5 and a half width
  // of 1 put the node at 4. This takes the collider to be centred on the node.
  p.x = right ? edge - half : edge + half;
  o->SetPosition(p);
  return p.x;
}
}  // namespace

float Extensions::AnchorToLeft(Node* o) { return AnchorTo(o, false); }
float Extensions::AnchorToRight(Node* o) { return AnchorTo(o, true); }

Vector3 Extensions::ScreenVectorToWorld(const Vector2& v, float distance) {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return {0, 0, 0};
  // As the original helper did: the field of view's half goes to tan() as it is.
  const float b =
      cam->orthographic ? cam->orthographicSize : std::tan(cam->fieldOfView * 0.5f) * distance;
  const float w = static_cast<float>(engine::Screen::width());
  return {b * cam->aspect() * (v.x / w - 0.5f), b * (v.y / w - 0.5f), 0};
}

// --- time ---

engine::Routine Extensions::DelayedCall(std::function<void()> f, float delay) {
  // The function was taken by value, so the coroutine holds its own copy through the wait and does
  // not depend on the caller's.
  co_await engine::WaitSeconds{delay};
  f();
}

void Extensions::Invoke(engine::Component* mb, std::function<void()> f, float delay) {
  mb->StartCoroutine(DelayedCall(std::move(f), delay));
}

engine::Routine Extensions::HideDelay(engine::Ref<Node> o, float delay) {
  co_await engine::WaitSeconds{delay};
  // The reference is resolved after the wait, because the node may have gone in the meantime.
  if (Node* n = o.get()) n->SetActive(false);
}

// --- random ---

std::mt19937& Extensions::rng() {
  // Seeded from the clock on the first call, so runs differ unless SeedRng is used to get a
  // repeatable sequence.
  static std::mt19937 generator(
      static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}

void Extensions::SeedRng(std::uint32_t seed) { rng().seed(seed); }

// --- colours ---

engine::Color Extensions::HexToColor(std::string_view hex) {
  // Characters after the sixth are ignored, so a trailing alpha pair has no effect. A leading '#'
  // is not skipped and throws as a bad digit.
  if (hex.size() < 6) throw std::invalid_argument("a colour needs six hexadecimal digits");
  return {HexByte(hex, 0) / 255.0f, HexByte(hex, 2) / 255.0f, HexByte(hex, 4) / 255.0f, 1};
}

// The upper four bits give the first digit and the lower four the second: 255, 128, 0 becomes
// "FF8000".
std::string Extensions::ColorToHex(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t v : {r, g, b}) {
    out.push_back(kDigits[v >> 4]);
    out.push_back(kDigits[v & 15]);
  }
  return out;
}

std::string Extensions::ColorToHex(const engine::Color& c) {
  return ColorToHex(Byte(c.r), Byte(c.g), Byte(c.b));
}

// --- views ---

bool Extensions::IsTargetVisible(const engine::Camera* c, const Node* go) {
  // Tests the node's position only, not its size: a large object whose pivot is off screen counts
  // as not visible. A point exactly on a plane counts as inside.
  const Vector3 p = go->position();
  for (const engine::Plane& plane : c->CalculateFrustumPlanes())
    if (plane.GetDistanceToPoint(p) < 0) return false;
  return true;
}

// --- 2D ---

void Extensions::LookAt2D(Node* o, const Node* target, float maxTurnSpeed) {
  LookAt2D(o, target->position(), maxTurnSpeed);
}

void Extensions::LookAt2D(Node* o, const Vector3& target, float maxTurnSpeed) {
  const Vector3 d = target - o->position();
  // The added 90 degrees turn the node's local down axis, not its right axis, towards the target:
  // for a target straight to the right the node is rotated by 90.
  const float a = glm::degrees(std::atan2(d.y, d.x)) + 90.0f;
  const engine::Quaternion to = engine::math::AngleAxis(a, engine::math::Forward);
  // maxTurnSpeed acts as a blend fraction per call, eased by SmoothStep: 0 leaves the rotation
  // alone and 1 completes the turn at once.
  o->SetRotation(
      engine::math::Slerp(o->rotation(), to, engine::math::SmoothStep(0, 1, maxTurnSpeed)));
}

void Extensions::LookRotation2D(Node* o, const Vector2& dir, float maxTurnSpeed) {
  // Subtracting 90 points the node's local up axis along dir, the opposite of LookAt2D. The
  // fraction below goes to Slerp without easing.
  const float a = glm::degrees(std::atan2(dir.y, dir.x)) - 90.0f;
  const engine::Quaternion to = engine::math::AngleAxis(a, engine::math::Forward);
  o->SetRotation(engine::math::Slerp(o->rotation(), to, maxTurnSpeed));
}

// Forward means the node's local y here: the vector is taken into local space, stripped of x and
// z, and turned back to world space. RightOnly does the same with local x.
Vector2 Extensions::ForwardOnly(const Node* node, const Vector2& vector) {
  const Vector3 local = node->InverseTransformDirection(Vector3(vector, 0));
  const Vector3 world = node->TransformDirection({0, local.y, 0});
  return {world.x, world.y};
}

Vector2 Extensions::RightOnly(const Node* node, const Vector2& vector) {
  const Vector3 local = node->InverseTransformDirection(Vector3(vector, 0));
  const Vector3 world = node->TransformDirection({local.x, 0, 0});
  return {world.x, world.y};
}

// Positive angles turn counterclockwise with y up: (1, 0) by 90 degrees gives (0, 1).
Vector2 Extensions::Rotate(const Vector2& v, float degrees) {
  const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Recurses through the children whatever their active state, and sets the colliders' enabled flag
// rather than the nodes' active one.
void Extensions::Colliders2DSetActive(Node* gameObject, bool czy) {
  if (!gameObject) return;
  for (engine::Collider2D* c : gameObject->GetComponents<engine::Collider2D>()) c->SetEnabled(czy);
  for (const auto& child : gameObject->children()) Colliders2DSetActive(child.get(), czy);
}

Bounds Extensions::CalculateBounds(Node* go) {
  Bounds box;
  for (const engine::SpriteRenderer* r : go->GetComponentsInChildren<engine::SpriteRenderer>()) {
    const Bounds b = r->bounds();
    // The first sprite's box replaces the default one instead of being merged with it, otherwise
    // the result would also stretch to wherever the default box lies.
    if (Empty(box))
      box = b;
    else
      Encapsulate(box, b);
  }
  return box;
}

// World-space box around the node's collider; a box collider takes precedence over a circle. With
// neither, a default Bounds is returned, which the fitting code tests with Empty.
Bounds Extensions::Collider2DBounds(const Node* go) {
  if (const auto* box = go->GetComponent<engine::BoxCollider2D>()) {
    const Vector2 lo = box->offset - box->size * 0.5f, hi = box->offset + box->size * 0.5f;
    // Starts from the far opposite ends so that the first corner replaces both. lowest() is needed
    // because min() for a float is the smallest positive value.
    Vector3 mn(std::numeric_limits<float>::max()), mx(std::numeric_limits<float>::lowest());
    // All four corners are transformed because rotation widens the box: a 2 x 2 collider turned by
    // 45 degrees covers about 2.83 x 2.83.
    for (const Vector2& c : {lo, Vector2(hi.x, lo.y), hi, Vector2(lo.x, hi.y)}) {
      const Vector3 p = go->TransformPoint(Vector3(c, 0));
      mn = glm::min(mn, p);
      mx = glm::max(mx, p);
    }
    return Bounds((mn + mx) * 0.5f, mx - mn);
  }
  if (const auto* circle = go->GetComponent<engine::CircleCollider2D>()) {
    const Vector3 s = go->lossyScale();
    // A circle stays a circle, so the larger axis scale counts, without its sign for mirrored
    // nodes: radius 0.5 at scale (2, -3) gives 1.5.
    const float r = circle->radius * std::max(std::abs(s.x), std::abs(s.y));
    return Bounds(go->TransformPoint(Vector3(circle->offset, 0)), Vector3(2 * r, 2 * r, 0));
  }
  return Bounds();
}

// Scales go evenly to fit inside the sprites of fit and centres it there. With transformRef, that
// node receives the scale and position instead, and go gets its own scale back.
void Extensions::Fit(Node* go, Node* fit, Node* transformRef) {
  const Vector3 goScale = go->localScale(), fitScale = fit->localScale();
  // Both are measured at local scale 1, so the ratio below can be used directly as a scale; fit's
  // own scale plays no part in it.
  go->SetLocalScale({1, 1, 1});
  fit->SetLocalScale({1, 1, 1});
  const Bounds a = CalculateBounds(go), b = CalculateBounds(fit);
  if (Empty(a) || Empty(b)) {
    engine::Debug::LogError("Bounds " + go->name + " lub " + fit->name + " wynosi zero", go);
    return;
  }
  // The smaller ratio keeps the proportions and fits both axes: extents (2, 1) into (3, 3) give
  // min(1.5, 3) = 1.5, so go ends at (3, 1.5).
  const float s = std::min(b.extents.x / a.extents.x, b.extents.y / a.extents.y);
  if (!transformRef) {
    go->SetLocalScale({s, s, s});
    // Measured again after scaling, because the sprites' centre may lie off the node's pivot and
    // that gap scales too. With the pivot at 0, the centre at 0.5 and the goal at 5, the node goes
    // to 4.5.
    const Bounds a2 = CalculateBounds(go);
    go->SetPosition(b.center + go->position() - a2.center);
    fit->SetLocalScale(fitScale);
    return;
  }
  transformRef->SetLocalScale({s, s, s});
  // go takes the scale just long enough to measure the gap between its pivot and centre; its
  // position is never set on this path.
  go->SetLocalScale({s, s, s});
  const Bounds a2 = CalculateBounds(go);
  transformRef->SetPosition(b.center + go->position() - a2.center);
  go->SetLocalScale(goScale);
  fit->SetLocalScale(fitScale);
}

namespace {
// The scale that fits go's collider (measured at scale 1) into b2; false after logging.
bool MeasureByCollider(Node* go, const Bounds& b2, float& s) {
  // Measuring at scale 1 makes s an absolute local scale and not a factor on the current one.
  go->SetLocalScale({1, 1, 1});
  const Bounds a = Extensions::Collider2DBounds(go);
  if (Empty(a)) {
    engine::Debug::LogError("Bounds " + go->name + " wynosi zero", go);
    return false;
  }
  if (Empty(b2)) {
    engine::Debug::LogError("Zadany Bounds wynosi zero", go);
    return false;
  }
  s = std::min(b2.extents.x / a.extents.x, b2.extents.y / a.extents.y);
  return true;
}
}  // namespace

void Extensions::FitByCollider(Node* go, const Bounds& b2, Node* transformRef) {
  // Saved before MeasureByCollider, which overwrites the scale with 1.
  const Vector3 goScale = go->localScale();
  float s = 1;
  if (!MeasureByCollider(go, b2, s)) return;
  if (!transformRef) {
    go->SetLocalScale({s, s, s});
    const Bounds a2 = Collider2DBounds(go);
    go->SetPosition(b2.center + go->position() - a2.center);
    return;
  }
  transformRef->SetLocalScale({s, s, s});
  go->SetLocalScale({s, s, s});
  const Bounds a2 = Collider2DBounds(go);
  transformRef->SetPosition(b2.center + go->position() - a2.center);
  go->SetLocalScale(goScale);
}

// Works out the fitting scale without applying it; go gets its old scale back after a successful
// measurement. A zero vector tells the caller that one of the boxes was empty.
Vector3 Extensions::ScaleToFitByCollider(Node* go, const Bounds& b2) {
  const Vector3 goScale = go->localScale();
  float s = 1;
  if (!MeasureByCollider(go, b2, s)) return {0, 0, 0};
  go->SetLocalScale(goScale);
  return {s, s, s};
}

// --- distributions ---

float Extensions::HaltonSequence(int index, int haltonBase) {
  // Mirrors the digits of index behind the point: 6 in base 2 is 110, which becomes 0.011, or 0.25
  // + 0.125 = 0.375. Index 0 gives 0, and the base must be at least 2 for the loop to end.
  double r = 0, f = 1;
  while (index > 0) {
    f /= haltonBase;
    r += f * (index % haltonBase);
    index /= haltonBase;
  }
  return static_cast<float>(r);
}

void Extensions::DistributeHalton(const engine::Rect& rect, const std::vector<Node*>& objects,
                                  bool localPosition) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    Node* o = objects[i];
    // From index 1020: the sequence's first points are already well spread there.
    const int h = static_cast<int>(i) + 1020;
    // Bases 2 and 3 share no factor, which keeps x and y from falling into step. There is no
    // randomness, so the same list and rect give the same x and y again.
    const Vector3 p(rect.x + rect.width * HaltonSequence(h, 2),
                    rect.y + rect.height * HaltonSequence(h, 3), o->localPosition().z);
    if (localPosition)
      o->SetLocalPosition(p);
    else
      o->SetPosition(p);
  }
}

void Extensions::DistributeGrid(const engine::Rect& rect, const std::vector<Node*>& objects, int X,
                                int Y, float variance, bool localPosition) {
  // Cells already taken in this call. A cell is drawn again until it is a new one, so X * Y must
  // be at least the number of objects.
  std::vector<GridNode> used;
  for (Node* o : objects) {
    GridNode cell;
    do {
      cell.x = engine::Random::Range(0, X);
      cell.y = engine::Random::Range(0, Y);
    } while (!cell.CheckIfUnique(used));
    used.push_back(cell);
    // Dividing by X - 1 puts the outer cells right on the edges: width 10 with X = 5 steps by 2.5,
    // and cell 4 lands at 10. X and Y must therefore be at least 2.
    const Vector3 p(rect.x + rect.width / static_cast<float>(X - 1) * static_cast<float>(cell.x),
                    rect.y + rect.height / static_cast<float>(Y - 1) * static_cast<float>(cell.y),
                    0);
    if (localPosition)
      o->SetLocalPosition(p);
    else
      o->SetPosition(p);
    // The shift comes after the placement and is not clamped, so an object in an outer cell can
    // end up outside the rect by up to variance.
    const float a = engine::Random::Range(-variance, variance);
    const float b = engine::Random::Range(-variance, variance);
    o->Translate({a, b, 0}, true);
  }
}

void Extensions::DistributeGrid(const engine::BoxCollider2D& collider,
                                const std::vector<Node*>& objects, int X, int Y, float variance,
                                bool localPosition) {
  // The rect is in the collider's own space, without its node's position or scale, so it suits
  // local positions of nodes placed under that node.
  const Vector2 corner = collider.offset - collider.size * 0.5f;
  DistributeGrid(engine::Rect(corner.x, corner.y, collider.size.x, collider.size.y), objects, X, Y,
                 variance, localPosition);
}

// --- numbers and text ---

float Extensions::SmoothStep(float edge0, float edge1, float x) {
  // The edges must differ, since their distance is the divisor. Outside them the result stays at 0
  // or 1; a quarter of the way gives 0.15625.
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// The fifth-degree curve also has zero curvature at both ends, so it starts and stops more softly:
// a quarter of the way gives about 0.104.
float Extensions::SmoothStep2(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * t * (t * (6 * t - 15) + 10);
}

// max is inclusive: with max 3 and min 0, 2 goes to 3 and 3 wraps to 0.
int Extensions::Increment(int val, int max, int min) { return val + 1 > max ? min : val + 1; }

// A null pointer gives 0, whereas an empty string goes to the overload below and throws.
int Extensions::ParseInt(const char* s) { return s ? ParseInt(std::string(s)) : 0; }

int Extensions::ParseInt(const std::string& s) {
  // Decimal, with an optional sign and white space around it.
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  // std::from_chars accepts a minus sign but no plus, so the plus is skipped by hand.
  if (a < b && s[a] == '+') ++a;
  int value = 0;
  auto [p, ec] = std::from_chars(s.data() + a, s.data() + b, value);
  // Checked before the general test, which would otherwise report an overflow as text that is not
  // a number.
  if (ec == std::errc::result_out_of_range) throw std::out_of_range("'" + s + "' is too large");
  // The whole trimmed text must be used up, so "12a" and "1 2" throw instead of giving 12 and 1.
  if (ec != std::errc() || p != s.data() + b || a == b)
    throw std::invalid_argument("'" + s + "' is not a number");
  return value;
}

std::string Extensions::Seconds2String(double secs) {
  // Whole milliseconds, as a time span keeps them; days are dropped.
  const long long ms = std::llround(secs * 1000.0);
  // The fraction is cut only after rounding to milliseconds: 59.9996 s becomes 60000 ms and shows
  // as one minute. 3725.5 gives "01H 02M 05S", and 90000, which is 25 hours, gives "01H 00M 00S".
  const long long total = ms / 1000;
  const long long hours = (total / 3600) % 24, minutes = (total / 60) % 60, seconds = total % 60;
  return Pad2(hours) + "H " + Pad2(minutes) + "M " + Pad2(seconds) + "S";
}

std::string Extensions::FitString(std::string_view str, int capcity) {
  // Lengths are counted in code points and not bytes, so accented letters count once and are never
  // split.
  const std::u32string text = engine::Utf8::Decode(str);
  if (static_cast<int>(text.size()) < capcity) return std::string(str);
  // Three places are kept for the dots, then the text is cut back to the last space: "Hello big
  // world" with 12 keeps "Hello big", then "Hello", and returns "Hello...". Text of exactly
  // capcity characters is shortened as well.
  std::u32string cut = text.substr(0, static_cast<std::size_t>(std::max(0, capcity - 3)));
  const std::size_t space = cut.rfind(U' ');
  if (space != std::u32string::npos) cut.resize(space);
  return engine::Utf8::Encode(cut) + "...";
}

std::string Extensions::BreakString(std::string_view input, int maxLength, int maxLines) {
  if (input.empty()) return {};
  const std::u32string text = engine::Utf8::Decode(input);
  std::vector<std::u32string> pieces;
  std::size_t start = 0;
  std::size_t limit = static_cast<std::size_t>(std::max(0, maxLength));
  while (limit < text.size()) {
    // The search includes the position just past the line, so a line can be exactly maxLength
    // long: "one two three" with 7 gives "one two" and "three".
    const std::size_t p = text.rfind(U' ', limit);
    // No space since the start of this line means a word longer than maxLength; the input then
    // comes back unbroken and maxLines is not applied.
    if (p == std::u32string::npos || p < start) {
      engine::Debug::LogWarning(std::string(input) +
                                " Unable to break into strings of no more than " +
                                std::to_string(maxLength));
      return std::string(input);
    }
    pieces.push_back(text.substr(start, p - start));
    // The space at the break is dropped and belongs to neither line.
    start = p + 1;
    limit = p + 1 + static_cast<std::size_t>(std::max(0, maxLength));
  }
  pieces.push_back(text.substr(start));
  // Lines past maxLines are discarded without a mark; each line kept, the last included, ends in a
  // newline.
  const int n = std::min(static_cast<int>(pieces.size()), maxLines);
  std::string out;
  for (int i = 0; i < n; ++i)
    out += engine::Utf8::Encode(pieces[static_cast<std::size_t>(i)]) + "\n";
  return out;
}

std::string Extensions::GetUniqueIdentifier(const engine::Object* o) {
  // 100-nanosecond ticks of the local time since 0001-01-01 (the Unix epoch is tick
  // 621355968000000000).
  constexpr long long kEpochTicks = 621355968000000000LL;
  const auto now = std::chrono::system_clock::now();
  const long long unixTicks =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
  // Whole seconds are enough here, as this value serves just to find the local offset from UTC at
  // this moment.
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_gmtoff is in seconds and a second has ten million ticks, so one hour east adds 36000000000.
  const long long ticks =
      kEpochTicks + unixTicks + static_cast<long long>(local.tm_gmtoff) * 10000000LL;
  // The instance ID separates objects stamped in the same tick; two calls for one object within a
  // tick give the same text.
  return std::to_string(ticks) + std::to_string(o->GetInstanceID());
}

// --- device ---

std::string Extensions::GetSystemInfo() {
  using engine::DeviceInfo;
  using engine::ToString;
  const engine::GraphicsInfo g = DeviceInfo::graphics();
  // One source reporting touch is enough.
  const bool touch = engine::Input::touchSupported() || DeviceInfo::supportsTouch();
  std::string s;
  s += "\n[system info]" + DeviceInfo::deviceModel();
  s += "\n[type]" + DeviceInfo::deviceType();
  s += "\n[os version]" + DeviceInfo::operatingSystem();
  s += "\n[system memory size]" + ToString(DeviceInfo::systemMemoryMegabytes());
  s += "\n[graphic device name]" + g.deviceName + " (version " + g.version + ")";
  s += "\n[graphic memory size]" + ToString(g.memoryMegabytes);
  s += "\n[graphic max texSize]" + ToString(g.maxTextureSize);
  s += "\n[graphic shader level]" + ToString(g.shaderLevel);
  s += "\n[support compute shader]" + ToString(g.computeShaders);
  s += "\n[support gyro]" + ToString(DeviceInfo::supportsGyroscope());
  s += "\n[support accelero]" + ToString(DeviceInfo::supportsAccelerometer());
  s += "\n[processor count]" + ToString(DeviceInfo::processorCount());
  s += "\n[processor type]" + DeviceInfo::processorType();
  s += "\n[support 3d texture]" + ToString(g.texture3D);
  s += "\n[support shadow]" + ToString(g.shadows);
  s += "\n[platform] " + DeviceInfo::platformName();
  s += "\n[screen size] " + ToString(engine::Screen::width()) + " x " +
       ToString(engine::Screen::height());
  std::vector<engine::DisplayMode> modes = DeviceInfo::resolutions();
  // Without a display the game's own screen is the one resolution there is.
  if (modes.empty()) modes.push_back({engine::Screen::width(), engine::Screen::height(), 0});
  // Counted after the fallback above, so the report lists at least one entry; the fallback one
  // shows a refresh rate of 0.
  s += "\n[supported resolutions] x" + ToString(static_cast<int>(modes.size()));
  for (const engine::DisplayMode& m : modes)
    s += "\n  L " + ToString(m.width) + "x" + ToString(m.height) + " hz " + ToString(m.refreshRate);
  s += "\n[screen pixel density dpi] " + ToString(engine::Screen::dpi());
  s += "\n[input:touch support] " + ToString(touch);
  s += "\n[input:multi touch enabled] " + ToString(touch);
  return s;
}
