/*
 * Names the file behind a data resource: .txt is tried before .csv, and the .txt name is returned
 * when neither is a regular file.
 */
#include "game/text/data_fault.h"

#include <filesystem>
#include <system_error>

#include "engine/resources.h"

namespace Marivo {

std::string DataFileName(const engine::Resources& resources, const std::string& resourceName) {
  std::error_code ec;
  for (const char* extension : {".txt", ".csv"}) {
    if (std::filesystem::is_regular_file(resources.Root() / "data" / (resourceName + extension), ec)) {
      return resourceName + extension;
    }
  }
  return resourceName + ".txt";
}

}  // namespace Marivo
