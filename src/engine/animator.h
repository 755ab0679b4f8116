#pragma once
// Animation controller of a node: named states, each playing a clip that animates node
// properties and fires named events at given times; transitions between states driven by
// integer parameters, triggers and the end of a clip.
//
// Events fire exactly once each time the clip passes their time, even when one frame step
// jumps over several of them or over the end of the clip. A trigger stays set until a
// transition consumes it (or ResetTrigger), and one trigger is consumed by one transition.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Node;

enum class Ease { Linear, In, Out, InOut, Step };

enum class Property {
  PositionX, PositionY, ScaleX, ScaleY, Scale, Rotation, SizeX, SizeY,
  Alpha,       // alpha of the image and label colours
  GroupAlpha,  // alpha of the whole subtree
  ColorR, ColorG, ColorB,
  FillAmount,
  Active,      // > 0.5 is active
  Custom,      // calls `setter`
};

struct Key {
  float time = 0;
  float value = 0;
  Ease ease = Ease::Linear;  // the curve from the previous key to this one
};

struct Track {
  std::string target;  // path below the animator's node; empty for the node itself
  Property property = Property::Alpha;
  std::vector<Key> keys;  // sorted by time
  std::function<void(float)> setter;  // for Property::Custom

  float Sample(float time) const;
};

struct ClipEvent {
  float time = 0;
  std::string name;
};

struct Clip {
  float length = 0;
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<ClipEvent> events;
};

struct Condition {
  enum class Kind { Trigger, IntEquals, IntNotEquals };
  Kind kind = Kind::Trigger;
  std::string parameter;
  int value = 0;
};

struct Transition {
  std::string from;  // empty: from any state (but never into the state it is in)
  std::string to;
  std::vector<Condition> conditions;
  bool atClipEnd = false;  // only when the clip has played to its end
};

class Animator {
 public:
  explicit Animator(Node& node) : node_(node) {}

  void AddState(const std::string& name, Clip clip);
  void AddTransition(Transition transition) { transitions_.push_back(std::move(transition)); }
  // Called for every event of that name the clips fire.
  void On(const std::string& event, std::function<void()> handler) { handlers_[event] = std::move(handler); }

  void SetInteger(const std::string& name, int value) { integers_[name] = value; }
  int GetInteger(const std::string& name) const;
  void SetTrigger(const std::string& name) { triggers_[name] = true; }
  void ResetTrigger(const std::string& name) { triggers_.erase(name); }
  bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }

  // Jumps to a state at the start of its clip.
  void Play(const std::string& state);
  const std::string& CurrentState() const { return current_; }
  float StateTime() const { return time_; }

  // Advances by dt seconds: transitions, property curves and events.
  void Update(float dt);

  // Nothing will change until a parameter or trigger does: the clip holds on its last
  // frame, or is an idle loop without curves or events, and no transition is ready.
  bool Resting() const;

  bool enabled = true;
  float speed = 1.0f;

 private:
  bool TryTransition(bool clipEnded);
  bool ConditionsHold(const Transition& t) const;
  void EnterState(const std::string& state);
  void FireEvents(float from, float to, bool includeFrom);
  void Apply(const Clip& clip, float time);

  Node& node_;
  std::map<std::string, Clip> states_;
  std::vector<Transition> transitions_;
  std::map<std::string, std::function<void()>> handlers_;
  std::map<std::string, int> integers_;
  std::map<std::string, bool> triggers_;
  std::string current_;
  float time_ = 0;
  bool fresh_ = true;      // no time has passed in this state yet: events at 0 still due
  unsigned serial_ = 0;    // bumps on every state change, so event handlers can switch state
};

}  // namespace engine
