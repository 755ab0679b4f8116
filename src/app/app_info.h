#pragma once

namespace app {

// The version string of this build, e.g. "0.1.0".
const char* Version();

}  // namespace app
