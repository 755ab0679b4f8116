#include "game/analytics/firebase_manager.h"

#include "engine/main_thread_queue.h"
#include "game/diagnostics/debug_system.h"
#include "platform/analytics_client.h"

namespace Marivo {

FirebaseManager::FirebaseManager() {
  if (Instance == nullptr) Instance = this;
}

FirebaseManager::FirebaseManager(platform::AnalyticsClient& client, engine::MainThreadQueue& mainThread)
    : client_(&client), mainThread_(&mainThread) {
  if (Instance != nullptr) return;
  Instance = this;
  InitFirebaseSDK();
}

FirebaseManager::~FirebaseManager() {
  *alive_ = false;
  if (Instance == this) Instance = nullptr;
}

void FirebaseManager::InitFirebaseSDK() {
  if (!client_ || !IsInstance()) return;
  std::weak_ptr<bool> alive = alive_;
  client_->CheckAndFixDependencies([this, alive, queue = mainThread_](platform::AnalyticsStatus status) {
    queue->Post([this, alive, status] {
      if (auto a = alive.lock(); a && *a) OnDependencyStatus(status);
    });
  });
}

void FirebaseManager::OnDependencyStatus(const platform::AnalyticsStatus& status) {
  if (!status.available) {
    Log("Could not resolve all Firebase dependencies: " + status.name);
    if (!status.detail.empty()) Log("ANALYTICS NOT AVAILABLE: " + status.detail);
    return;
  }
  isFirebaseReady_ = true;
  Log("Firebase correctly initialized: " + status.name);
  // Sent in the order they were raised; each goes out at once now.
  std::vector<Marivo::FirebaseEvent> queued;
  queued.swap(eventList);
  for (const auto& event : queued) FirebaseEvent(event);
}

void FirebaseManager::FirebaseEvent(const std::string& gameString, const std::string& eventName,
                                    const std::string& eventValue) {
  Log("Enviando Evento Firebase: '" + gameString + ", " + eventName + ", " + eventValue + "'");
  if (isFirebaseReady_ && client_) {
    client_->LogEvent(gameString, eventName, eventValue);
    Log("FIREBASE EVENT: ENVIADO");
    return;
  }
  Log("FIREBASE EVENT: NO ENVIADO (FIREBASE NO INICIALIZADO)");
  Log("FIREBASE: Guardando evento para enviar después");
  eventList.emplace_back(gameString, eventName, eventValue);
}

void FirebaseManager::FirebaseEvent(const Marivo::FirebaseEvent& eventFB) {
  FirebaseEvent(eventFB.gameName_, eventFB.eventName_, eventFB.eventValue_);
}

}  // namespace Marivo
