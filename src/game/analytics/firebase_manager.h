#pragma once
// The single front for analytics events. Every part of the game calls FirebaseEvent; the
// manager sends the event to the analytics client at once, or, until the client has
// reported itself ready, keeps it in `eventList` and sends the list, in order, when it
// is. The client answers its readiness check on any thread; the answer is handled on the
// main thread, where every event is raised, so the queue is never shared.

#include <memory>
#include <string>
#include <vector>

namespace engine {
class MainThreadQueue;
}
namespace platform {
class AnalyticsClient;
struct AnalyticsStatus;
}  // namespace platform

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
  static inline FirebaseManager* Instance = nullptr;

  // Without a client: every event waits in the queue for the rest of the run.
  FirebaseManager();
  // Starts the client's readiness check at once (InitFirebaseSDK); its answer is handled
  // through `mainThread`. Both must outlive the manager.
  FirebaseManager(platform::AnalyticsClient& client, engine::MainThreadQueue& mainThread);
  ~FirebaseManager();
  FirebaseManager(const FirebaseManager&) = delete;
  FirebaseManager& operator=(const FirebaseManager&) = delete;
  bool IsInstance() const { return Instance == this; }

  void FirebaseEvent(const std::string& gameString, const std::string& eventName, const std::string& eventValue);
  void FirebaseEvent(const Marivo::FirebaseEvent& eventFB);
  void InitFirebaseSDK();

  // False until the analytics client reports that it is available.
  bool isFirebaseReady_ = false;
  // Events waiting for the client, in the order they were raised.
  std::vector<Marivo::FirebaseEvent> eventList;

 private:
  void OnDependencyStatus(const platform::AnalyticsStatus& status);

  platform::AnalyticsClient* client_ = nullptr;
  engine::MainThreadQueue* mainThread_ = nullptr;
  // Cleared when the manager goes, so a late answer finds nothing to touch.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Marivo
