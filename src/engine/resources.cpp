#include "engine/resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

std::filesystem::path Resources::FindRoot(const std::filesystem::path& programPath) {
  if (const char* env = std::getenv("MARIVO_ASSETS"); env && *env) return env;
  std::error_code ec;
  const auto programDir = std::filesystem::absolute(programPath, ec).parent_path();
  for (const auto& candidate : {programDir / "assets", programDir.parent_path() / "assets"}) {
    if (std::filesystem::is_directory(candidate / "data", ec)) return candidate;
  }
  return std::filesystem::path(MARIVO_SOURCE_DIR) / "assets";
}

std::optional<std::filesystem::path> Resources::FirstExisting(const std::string& folder, const std::string& name,
                                                              std::initializer_list<const char*> extensions) const {
  // Names are ours, but never let one climb out of the assets folder.
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return std::nullopt;
  std::error_code ec;
  for (const char* extension : extensions) {
    auto path = root_ / folder / (name + extension);
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::Text(const std::string& name) const {
  auto path = FirstExisting("data", name, {".txt", ".csv"});
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (!in && !in.eof()) return std::nullopt;
  return buffer.str();
}

std::optional<std::filesystem::path> Resources::SpritePath(const std::string& name) const {
  return FirstExisting("art", name, {".svg", ".png"});
}

std::optional<std::filesystem::path> Resources::SoundPath(const std::string& name) const {
  return FirstExisting("sound", name, {".wav", ".ogg"});
}

}  // namespace engine
