#include "game/analytics/firebase_manager.h"

#include "game/diagnostics/debug_system.h"

namespace Marivo {

FirebaseManager* FirebaseManager::Instance = nullptr;

FirebaseManager::FirebaseManager() {
  if (Instance == nullptr) Instance = this;
}

FirebaseManager::~FirebaseManager() {
  if (Instance == this) Instance = nullptr;
}

void FirebaseManager::FirebaseEvent(const std::string& gameString, const std::string& eventName,
                                    const std::string& eventValue) {
  Log("Enviando Evento Firebase: '" + gameString + ", " + eventName + ", " + eventValue + "'");
  // No client can be ready yet: the event waits in the queue.
  Log("FIREBASE EVENT: NO ENVIADO (FIREBASE NO INICIALIZADO)");
  Log("FIREBASE: Guardando evento para enviar después");
  eventList.emplace_back(gameString, eventName, eventValue);
}

void FirebaseManager::FirebaseEvent(const Marivo::FirebaseEvent& eventFB) {
  FirebaseEvent(eventFB.gameName_, eventFB.eventName_, eventFB.eventValue_);
}

}  // namespace Marivo
