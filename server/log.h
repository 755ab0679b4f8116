#pragma once
// Operator log: one line per event worth attention, on stderr, with a UTC timestamp.
// Never give it a secret.

#include <string_view>

namespace marivo_server {

void LogLine(std::string_view line);

}  // namespace marivo_server
