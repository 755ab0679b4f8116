#include "game/match/interim_services.h"

#include "game/analytics/firebase_manager.h"

namespace Marivo {

void SendMatchAnalytics(const std::string& name, const std::string& value) {
  if (FirebaseManager::Instance) FirebaseManager::Instance->FirebaseEvent("Marivo", name, value);
}

}  // namespace Marivo
