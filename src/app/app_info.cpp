#include "app/app_info.h"

namespace app {

const char* Version() { return MARIVO_VERSION; }

}  // namespace app
