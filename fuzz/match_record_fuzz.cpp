// Fuzzes the match record reader with any text a record file could hold. Besides crashes,
// leaks and undefined behaviour it checks two properties: a record the reader accepts is
// written back to text that reads as the same record, and replaying it on a fresh match
// either reproduces it or stops with a reason, never anything else.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/model/match_record.h"
#include "game/model/match_replay.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Marivo::RecordRead read = Marivo::ReadRecord(text);
  if (!read.record) {
    Require(!read.error.empty());
    return 0;
  }
  const Marivo::RecordRead again = Marivo::ReadRecord(Marivo::WriteRecord(*read.record));
  Require(again.record.has_value());
  // Times are kept to the millisecond: compare what the writer writes.
  Require(Marivo::WriteRecord(*again.record) == Marivo::WriteRecord(*read.record));
  const Marivo::Replayed replayed = Marivo::Replay(*read.record);
  Require(replayed.Reproduced() || !replayed.error.empty());
  return 0;
}
