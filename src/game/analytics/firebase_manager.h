#pragma once
// The single front for analytics events. This is the minimal manager: there is no
// analytics client yet, so every event is reported on the debug log and kept, in order,
// in `eventList` (where tests read it) until a client can take it.

#include <string>
#include <vector>

namespace Marivo {

// One reported event: the category ("Marivo"), the event's name and its value.
struct FirebaseEvent {
  std::string gameName_;
  std::string eventName_;
  std::string eventValue_;

  FirebaseEvent(std::string gameName, std::string eventName, std::string eventValue)
      : gameName_(std::move(gameName)), eventName_(std::move(eventName)), eventValue_(std::move(eventValue)) {}
  bool operator==(const FirebaseEvent&) const = default;
};

class FirebaseManager {
 public:
  // The live manager; null when there is none. A second one stays inert.
  static FirebaseManager* Instance;

  FirebaseManager();
  ~FirebaseManager();
  FirebaseManager(const FirebaseManager&) = delete;
  FirebaseManager& operator=(const FirebaseManager&) = delete;
  bool IsInstance() const { return Instance == this; }

  void FirebaseEvent(const std::string& gameString, const std::string& eventName, const std::string& eventValue);
  void FirebaseEvent(const Marivo::FirebaseEvent& eventFB);

  // False until an analytics client reports that it is available.
  bool isFirebaseReady_ = false;
  // Events waiting for the client, in the order they were raised.
  std::vector<Marivo::FirebaseEvent> eventList;
};

}  // namespace Marivo
