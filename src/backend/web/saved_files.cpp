#include "backend/web/saved_files.h"

#include <emscripten.h>

namespace web {

void KeepSavedFiles() {
  // Defined by the page (web/marivo_pre.js).
  EM_ASM({
    if (Module["marivoKeepSavedFiles"]) Module["marivoKeepSavedFiles"]();
  });
}

}  // namespace web
