/*
 * Loads a whole file into memory, up to a fixed size, and hands the text to Marivo::ReadRecord;
 * each failure is reported on stderr and returned as an empty optional.
 */
#include "app/tool/record_file.h"

#include <cstdio>
#include <fstream>

namespace tool {

namespace {
// Far beyond any record the game writes; a bigger file is not read into memory.
constexpr std::streamsize kMaxRecordBytes = 4 * 1024 * 1024;
}  // namespace

std::optional<Marivo::MatchRecord> ReadRecordFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "marivo-tool: cannot read '%s'\n", path.c_str());
    return std::nullopt;
  }
  // One byte of room beyond the limit tells a file of exactly 4 MiB, which passes, from a longer
  // one, which fills the extra byte and is refused.
  std::string text(static_cast<size_t>(kMaxRecordBytes) + 1, '\0');
  in.read(text.data(), kMaxRecordBytes + 1);
  text.resize(static_cast<size_t>(in.gcount()));
  if (static_cast<std::streamsize>(text.size()) > kMaxRecordBytes) {
    std::fprintf(stderr, "marivo-tool: '%s' is larger than a match record can be\n", path.c_str());
    return std::nullopt;
  }
  Marivo::RecordRead read = Marivo::ReadRecord(text);
  if (!read.record) {
    std::fprintf(stderr, "marivo-tool: '%s': %s\n", path.c_str(), read.error.c_str());
    return std::nullopt;
  }
  return std::move(read.record);
}

}  // namespace tool
