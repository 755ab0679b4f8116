#pragma once
// INTERIM: the match's one way to raise an analytics event, until the analytics manager
// is reached through the controller's subsystems.

#include <string>

namespace Marivo {

// Analytics event of category "Marivo", through the analytics manager when there is one.
void SendMatchAnalytics(const std::string& name, const std::string& value);

}  // namespace Marivo
