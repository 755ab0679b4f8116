#include "engine/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace engine {

namespace {

float Curve(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::In: return t * t;
    case Ease::Out: return 1 - (1 - t) * (1 - t);
    case Ease::InOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::Step: return t < 1 ? 0.0f : 1.0f;
  }
  return t;
}

void SetProperty(Node& n, const Track& track, float v) {
  switch (track.property) {
    case Property::PositionX: n.rect.position.x = v; break;
    case Property::PositionY: n.rect.position.y = v; break;
    case Property::ScaleX: n.rect.scale.x = v; break;
    case Property::ScaleY: n.rect.scale.y = v; break;
    case Property::Scale: n.rect.scale = {v, v}; break;
    case Property::Rotation: n.rect.rotation = v; break;
    case Property::SizeX: n.rect.size.x = v; break;
    case Property::SizeY: n.rect.size.y = v; break;
    case Property::Alpha:
      if (n.image()) n.image()->color.a = v;
      if (n.label()) n.label()->color.a = v;
      break;
    case Property::GroupAlpha: n.groupAlpha = v; break;
    case Property::ColorR: if (n.image()) n.image()->color.r = v; break;
    case Property::ColorG: if (n.image()) n.image()->color.g = v; break;
    case Property::ColorB: if (n.image()) n.image()->color.b = v; break;
    case Property::FillAmount: if (n.image()) n.image()->fillAmount = v; break;
    case Property::Active: n.SetActive(v > 0.5f); break;
    case Property::Custom: if (track.setter) track.setter(v); break;
  }
}

}  // namespace

float Track::Sample(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      const float span = b.time - a.time;
      const float t = span <= 0 ? 1.0f : (time - a.time) / span;
      return a.value + (b.value - a.value) * Curve(b.ease, t);
    }
  }
  return keys.back().value;
}

void Animator::AddState(const std::string& name, Clip clip) {
  states_[name] = std::move(clip);
  if (current_.empty()) EnterState(name);
}

int Animator::GetInteger(const std::string& name) const {
  auto it = integers_.find(name);
  return it == integers_.end() ? 0 : it->second;
}

void Animator::Play(const std::string& state) {
  if (states_.count(state)) EnterState(state);
}

void Animator::EnterState(const std::string& state) {
  current_ = state;
  time_ = 0;
  fresh_ = true;
  ++serial_;
}

bool Animator::ConditionsHold(const Transition& t) const {
  for (const auto& c : t.conditions) {
    switch (c.kind) {
      case Condition::Kind::Trigger:
        if (!IsTriggerSet(c.parameter)) return false;
        break;
      case Condition::Kind::IntEquals:
        if (GetInteger(c.parameter) != c.value) return false;
        break;
      case Condition::Kind::IntNotEquals:
        if (GetInteger(c.parameter) == c.value) return false;
        break;
    }
  }
  return true;
}

bool Animator::TryTransition(bool clipEnded) {
  // Transitions out of the current state win over any-state ones; order of adding breaks ties.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& t : transitions_) {
      const bool fromHere = pass == 0 ? t.from == current_ : t.from.empty() && t.to != current_;
      if (!fromHere || (t.atClipEnd && !clipEnded) || !ConditionsHold(t)) continue;
      for (const auto& c : t.conditions)
        if (c.kind == Condition::Kind::Trigger) triggers_.erase(c.parameter);
      EnterState(t.to);
      return true;
    }
  }
  return false;
}

void Animator::FireEvents(float from, float to, bool includeFrom) {
  auto it = states_.find(current_);
  if (it == states_.end()) return;
  const unsigned serial = serial_;
  // Copy: a handler may add states or events.
  const std::vector<ClipEvent> events = it->second.events;
  for (const auto& e : events) {
    const bool due = (includeFrom ? e.time >= from : e.time > from) && e.time <= to;
    if (!due) continue;
    if (auto h = handlers_.find(e.name); h != handlers_.end() && h->second) h->second();
    if (serial != serial_) return;  // the handler changed state; the old clip stops here
  }
}

void Animator::Apply(const Clip& clip, float time) {
  for (const auto& track : clip.tracks) {
    Node* target = track.target.empty() ? &node_ : node_.Find(track.target);
    if (target) SetProperty(*target, track, track.Sample(time));
  }
}

void Animator::Update(float dt) {
  if (!enabled || current_.empty()) return;
  float remaining = std::max(0.0f, dt * speed);
  // Each pass either finishes the step or crosses a clip end; the cap keeps a graph of
  // zero-length clips from spinning.
  for (int guard = 0; guard < 64; ++guard) {
    while (TryTransition(false)) {
      if (guard++ > 64) return;
    }
    const Clip& clip = states_.at(current_);
    const unsigned serial = serial_;
    const bool includeFrom = fresh_;
    fresh_ = false;
    const float target = time_ + remaining;
    if (target < clip.length) {
      Apply(clip, target);
      FireEvents(time_, target, includeFrom);
      if (serial == serial_) time_ = target;
      return;
    }
    // The step reaches the end of the clip.
    const float used = clip.length - time_;
    Apply(clip, clip.length);
    FireEvents(time_, clip.length, includeFrom);
    if (serial != serial_) {
      remaining = std::max(0.0f, remaining - used);
      continue;
    }
    remaining = std::max(0.0f, remaining - used);
    time_ = clip.length;
    if (TryTransition(true)) continue;
    if (clip.loop && clip.length > 0) {
      time_ = 0;
      fresh_ = true;
      if (remaining <= 0) return;
      continue;
    }
    return;  // holds on the last frame
  }
}

bool Animator::Resting() const {
  if (!enabled || current_.empty()) return true;
  for (const auto& t : transitions_) {
    const bool fromHere = t.from == current_ || (t.from.empty() && t.to != current_);
    if (fromHere && ConditionsHold(t)) return false;
  }
  if (speed <= 0) return true;
  const Clip& clip = states_.at(current_);
  // Curves apply once on entering a state, then while the clip plays or loops.
  if (!clip.tracks.empty() && (fresh_ || time_ < clip.length || clip.loop)) return false;
  // Events ahead in this pass of the clip or, looping, in the next.
  for (const auto& e : clip.events) {
    if (e.time > clip.length) continue;
    if (clip.loop || (fresh_ ? e.time >= time_ : e.time > time_)) return false;
  }
  return true;
}

}  // namespace engine
