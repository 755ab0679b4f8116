#include "engine/resources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/audio.h"

namespace engine {

bool Resources::IsAssetsFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(folder / "data", ec);
}

Resources::Location Resources::Locate(const std::filesystem::path& explicitRoot) {
  Location found;
  auto take = [&found](const std::filesystem::path& root, const std::string& why) {
    found.root = root;
    found.note = "assets from " + root.string() + " (" + why + ")";
    return found;
  };
  if (!explicitRoot.empty()) {
    if (IsAssetsFolder(explicitRoot)) return take(explicitRoot, "--assets");
    found.error = explicitRoot.string() + " is not an assets folder (it has no data/ folder)";
    return found;
  }
  if (const char* env = std::getenv("MARIVO_ASSETS"); env && *env) {
    if (IsAssetsFolder(env)) return take(env, "MARIVO_ASSETS");
    found.error = std::string(env) + " (MARIVO_ASSETS) is not an assets folder (it has no data/ folder)";
    return found;
  }
  // The running program itself, not argv[0]: a program found through PATH has a bare name.
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path programDir = ec ? std::filesystem::path() : program.parent_path();
  std::vector<std::filesystem::path> tried;
  if (!programDir.empty()) {
    for (const auto& candidate : {programDir.parent_path() / "share" / "marivo" / "assets", programDir / "assets"}) {
      if (IsAssetsFolder(candidate)) return take(candidate, "beside the program");
      tried.push_back(candidate);
    }
  }
  // Only the build folder's own programs may fall back to the source tree: an installed
  // copy must never depend on where it was built.
  const std::filesystem::path buildDir = std::filesystem::weakly_canonical(MARIVO_BUILD_DIR, ec);
  const std::filesystem::path source = std::filesystem::path(MARIVO_SOURCE_DIR) / "assets";
  const auto relative = programDir.lexically_relative(buildDir);
  const bool inBuildTree = !programDir.empty() && !relative.empty() && *relative.begin() != "..";
  if (inBuildTree && IsAssetsFolder(source)) return take(source, "the source tree: a development build");
  found.error = "no assets folder found (looked in";
  for (const auto& path : tried) found.error += " " + path.string();
  found.error += "); reinstall the game or name the folder with --assets DIR";
  return found;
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

namespace {

// The first and last bytes of a file, and its size; false when it cannot be read.
bool HeadAndTail(const std::filesystem::path& path, std::string& head, std::string& tail, uintmax_t& size) {
  std::error_code ec;
  size = std::filesystem::file_size(path, ec);
  if (ec) return false;
  std::ifstream in(path, std::ios::binary);
  head.resize(static_cast<size_t>(std::min<uintmax_t>(size, 4096)));
  if (!in.read(head.data(), static_cast<std::streamsize>(head.size()))) return false;
  tail.resize(static_cast<size_t>(std::min<uintmax_t>(size, 64)));
  in.seekg(static_cast<std::streamoff>(size - tail.size()));
  return static_cast<bool>(in.read(tail.data(), static_cast<std::streamsize>(tail.size())));
}

bool EndsWith(std::string_view text, std::string_view end) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::string Resources::FileFault(const std::filesystem::path& path) {
  // A picture of many megabytes is no sprite of ours, and would stall the frame that loads it.
  constexpr uintmax_t kMaxAssetSize = 32u << 20;
  const std::string name = path.parent_path().filename().string() + "/" + path.filename().string();
  std::string head, tail;
  uintmax_t size = 0;
  if (!HeadAndTail(path, head, tail, size)) return name + " cannot be read";
  if (size == 0) return name + " is empty";
  if (size > kMaxAssetSize) return name + " is " + std::to_string(size >> 20) + " MiB, too large for a game asset";
  const std::string extension = path.extension().string();
  if (extension == ".svg") {
    if (head.find("<svg") == std::string::npos || !(EndsWith(tail, "</svg>") || EndsWith(tail, "/>")))
      return name + " is not an SVG picture (no whole <svg> element)";
  } else if (extension == ".png") {
    if (head.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return name + " is not a PNG picture";
  } else if (extension == ".wav") {
    if (WavLength(path.string()) <= 0) return name + " is not a WAV sound with audio in it";
  } else if (extension == ".ogg") {
    // The game mixes PCM itself and decodes no compressed sound.
    return name + " is an Ogg sound; the game plays WAV sounds only";
  }
  return {};
}

std::string Resources::SpriteFault(const std::string& name) const {
  const auto path = SpritePath(name);
  if (!path) return "art/" + name + ".svg is missing from " + (root_ / "art").string();
  return FileFault(*path);
}

std::string Resources::SoundFault(const std::string& name) const {
  const auto path = SoundPath(name);
  if (!path) return "sound/" + name + ".wav is missing from " + (root_ / "sound").string();
  return FileFault(*path);
}

}  // namespace engine
