/*
 * Plays named states, each a set of tracks that write values onto nodes below the animator or onto
 * its own node. Waking merges the layout into the component's states, and enabling rebinds to the
 * default state. Each late update then moves the clock on, writes the tracks, tells the state's
 * behaviours and tries transitions, those from any state first. Each change of state goes through
 * Enter, which keeps the order of exit callback, first pose and enter callback.
 */
#include "platform/ui/animator.h"

#include <cmath>

#include "platform/assets/content_folder.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/ui/animator_layout.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER(Animator, Component) {
  ENGINE_FIELD(states);
  ENGINE_FIELD(defaultState);
  ENGINE_FIELD(anyStateTransitions);
  ENGINE_FIELD(speed);
  ENGINE_FIELD(layout);
  ENGINE_METHOD(Rebind);
}

// Merges the layout into what the component already holds, and the component wins: a state whose
// name exists is skipped, and the default state and any-state list are taken only when empty here.
bool Animator::LoadLayout() {
  if (layout.empty() || layoutRead_ == layout) return true;
  layoutRead_ = layout;  // a broken file is reported once, not at every waking
  AnimatorLayout shared;
  std::string error;
  if (!AnimatorLayout::Read(ContentFolder::Root() / layout, shared, error)) {
    Debug::LogError("Animator " + node()->name + ": layout " + error, node());
    return false;
  }
  for (std::size_t i = 0; i < shared.states.size(); ++i) {
    AnimatorState& state = shared.states[i];
    if (Find(state.name)) continue;
    for (const TypeInfo* type : shared.behaviourTypes[i]) {
      Component* behaviour = nullptr;
      // Takes the first component of this type or one derived from it. A component added for one
      // state is found again for the next, so states that name the same type share one instance.
      for (const auto& c : node()->components()) {
        if (!c->Type().IsA(*type)) continue;
        behaviour = c.get();
        break;
      }
      if (!behaviour) behaviour = node()->AddComponent(*type);
      state.behaviours.emplace_back(static_cast<StateMachineBehaviour*>(behaviour));
    }
    states.push_back(std::move(state));
  }
  if (defaultState.empty()) defaultState = shared.defaultState;
  if (anyStateTransitions.empty()) anyStateTransitions = shared.anyStateTransitions;
  return true;
}

// The pointer goes into states, so adding or removing states can leave it dangling.
const AnimatorState* Animator::Find(std::string_view name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimatorState* Animator::currentState() const {
  return current_ >= 0 && current_ < static_cast<int>(states.size())
             ? &states[static_cast<std::size_t>(current_)]
             : nullptr;
}

std::string Animator::currentStateName() const {
  const AnimatorState* s = currentState();
  return s ? s->name : std::string();
}

// normalizedTime is not wrapped for loops: 3 seconds into a 2 second state reads 1.5. A state
// without length reads 1, as if played through.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  AnimatorStateInfo info;
  if (const AnimatorState* s = currentState()) {
    info.name = s->name;
    info.length = s->Length();
    info.loop = s->loop;
    info.normalizedTime = info.length > 0 ? time_ / info.length : 1.0f;
  }
  return info;
}

void Animator::SetTrigger(std::string_view name) { triggers_.emplace(name); }

void Animator::ResetTrigger(std::string_view name) {
  if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}

bool Animator::IsTriggerSet(std::string_view name) const { return triggers_.contains(name); }

void Animator::Apply(const AnimatorState& state) {
  const float length = state.Length();
  float t = time_;
  // At time 5 with length 2, a looping state samples at 1 and a one-shot state holds its end at 2.
  if (length > 0) t = state.loop ? std::fmod(time_, length) : std::min(time_, length);
  for (const AnimatorState::Track& track : state.tracks) {
    Node* target = track.path.empty() ? node() : node()->Find(track.path);
    if (!target) {
      // insert reports true only the first time, so a missing node is logged once per path and not
      // every frame.
      if (warned_.insert(track.path).second)
        Debug::LogWarning("Animator " + node()->name + ": no node '" + track.path + "'", node());
      continue;
    }
    const Vector4 v = track.Evaluate(t);
    const std::string& p = track.property;
    if (p == "position") {
      target->SetLocalPosition(Vector3(v));
    } else if (p == "scale") {
      target->SetLocalScale(Vector3(v));
    } else if (p == "rotation") {
      target->SetLocalEulerAngles(Vector3(v));
    } else if (p == "anchoredPosition" || p == "sizeDelta") {
      if (auto* rt = target->GetComponent<RectTransform>()) {
        if (p == "anchoredPosition")
          rt->SetAnchoredPosition({v.x, v.y});
        else
          rt->sizeDelta = {v.x, v.y};
      }
    } else if (p == "alpha") {
      // A canvas group takes precedence; the graphic's own alpha is written only where the node
      // has no group.
      if (auto* group = target->GetComponent<CanvasGroup>())
        group->alpha = v.x;
      else if (auto* g = target->GetComponent<Graphic>())
        g->color.a = v.x;
    } else if (p == "color") {
      if (auto* g = target->GetComponent<Graphic>()) g->color = {v.x, v.y, v.z, v.w};
    } else if (p == "tint") {
      // Over the graphic's own colour, which content and code keep.
      if (auto* g = target->GetComponent<Graphic>()) g->crossFadeColor = {v.x, v.y, v.z, v.w};
    } else if (p == "active") {
      target->SetActive(v.x >= 0.5f);
    } else if (warned_.insert("property " + p).second) {
      Debug::LogWarning("Animator " + node()->name + ": no property '" + p + "'", node());
    }
  }
}

void Animator::Enter(const AnimatorState* state) {
  if (const AnimatorState* old = currentState()) {
    const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
    const std::vector<Ref<StateMachineBehaviour>> behaviours = old->behaviours;
    // Walks a copy, so a callback that changes the state's behaviour list does not disturb the
    // loop.
    for (const auto& b : behaviours)
      if (b) b->OnStateExit(*this, info);
  }
  // Kept as an index, which survives states being reallocated. The subtraction needs a pointer
  // into states, as Find returns.
  current_ = state ? static_cast<int>(state - states.data()) : -1;
  time_ = 0;
  if (!state) return;
  // Shows the pose at time 0 at once, before the enter callbacks run.
  Apply(*state);
  const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
  const std::vector<Ref<StateMachineBehaviour>> behaviours = state->behaviours;
  for (const auto& b : behaviours)
    if (b) b->OnStateEnter(*this, info);
}

// Playing the current state restarts it, exit and enter callbacks included. An unknown name leaves
// the current state running.
void Animator::Play(std::string_view name) {
  const AnimatorState* s = Find(name);
  if (!s) {
    Debug::LogWarning("Animator " + node()->name + ": no state '" + std::string(name) + "'",
                      node());
    return;
  }
  Enter(s);
}

void Animator::Rebind() {
  triggers_.clear();
  // Cleared before Enter, so the state being dropped gets no exit callback.
  current_ = -1;
  // Only an empty default falls back to the first state. A default that names no state leaves the
  // animator with none.
  const AnimatorState* first =
      defaultState.empty() ? (states.empty() ? nullptr : &states[0]) : Find(defaultState);
  if (!first && !defaultState.empty())
    Debug::LogWarning("Animator " + node()->name + ": no state '" + defaultState + "'", node());
  Enter(first);
}

void Animator::Awake() { LoadLayout(); }

void Animator::OnEnable() { Rebind(); }

void Animator::LateUpdate() { Step(static_cast<float>(Time::deltaTime())); }

bool Animator::TryTransitions(const std::vector<AnimatorState::Transition>& list,
                              bool fromAnyState) {
  const float normalized = GetCurrentAnimatorStateInfo().normalizedTime;
  for (const AnimatorState::Transition& t : list) {
    if (!t.trigger.empty() && !triggers_.contains(t.trigger)) continue;
    // Trigger and exit time must both hold when both are given. With exitTime 0.9 and length 2,
    // the transition opens at 1.8 seconds; a negative exitTime means no wait.
    if (t.exitTime >= 0 && normalized < t.exitTime) continue;
    if (t.trigger.empty() && t.exitTime < 0) continue;  // nothing would ever hold it back
    const AnimatorState* to = Find(t.to);
    if (!to) {
      if (warned_.insert("state " + t.to).second)
        Debug::LogWarning("Animator " + node()->name + ": no state '" + t.to + "'", node());
      continue;
    }
    // A trigger from any state does not restart the state it already is in.
    if (fromAnyState && to == currentState()) continue;
    // Used up only when the transition is taken, so a trigger that matches nothing yet stays set
    // for later steps. Resetting it before Enter keeps one that an enter callback sets again.
    if (!t.trigger.empty()) ResetTrigger(t.trigger);
    Enter(to);
    return true;
  }
  return false;
}

void Animator::Step(float seconds) {
  const AnimatorState* s = currentState();
  // Without a current state nothing runs, not even transitions from any state.
  if (!s) return;
  // The speeds multiply: 0.1 seconds at speed 2 in a state of speed 0.5 adds 0.1.
  time_ += seconds * speed * s->speed;
  Apply(*s);
  {
    const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
    const std::vector<Ref<StateMachineBehaviour>> behaviours = s->behaviours;
    for (const auto& b : behaviours)
      if (b) b->OnStateUpdate(*this, info);
  }
  // One transition per step, as a frame's worth of animation shows one state.
  if (!TryTransitions(anyStateTransitions, true))
    if (const AnimatorState* now = currentState()) TryTransitions(now->transitions, false);
}

}  // namespace engine
