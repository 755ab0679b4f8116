// Fuzzes the packet reader with whatever bytes a peer could send. Besides crashes, leaks
// and undefined behaviour it checks one property: anything the reader accepts, the writer
// writes back into a stream that decodes to the same record.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/online/codec/packets.h"

namespace {

using namespace Marivo;

void Require(bool condition) {
  if (!condition) std::abort();
}

template <typename Record>
void CheckRoundTrip(const Record& record) {
  const std::vector<uint8_t> again = record.ToByteArray();
  // Shared objects in the input are written out once per use, so a compact input can
  // grow past the limit that the reader enforces.
  if (again.size() > static_cast<size_t>(MAX_RELIABLE_DATA_SIZE)) return;
  const Decoded<Record> decoded = Record::FromByteArray(again);
  Require(decoded.HasValue());
  Require(decoded.Value() == record);
}

void Exercise(const MatchInfo_Packet& info) {
  CheckRoundTrip(info);
  const auto ships = info.GetShipsInfo();
  if (ships) Require(ships.Value().size() == SHIP_SIZES.size());
  const auto powerUps = info.GetPowerUpsInfo();
  if (powerUps) Require(powerUps.Value().size() == info.powerUps_.size());
  Require(!info.ToString().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);

  // As the receiver sees it: the envelope first, then its data as the kind says.
  const Decoded<PacketData> envelope = PacketData::FromByteArray(bytes);
  if (envelope) {
    CheckRoundTrip(envelope.Value());
    Require(!envelope.Value().ToString().empty());
    if (envelope.Value().data_) {
      if (const auto attack = Attack_Packet::FromByteArray(envelope.Value().data_)) CheckRoundTrip(attack.Value());
      if (const auto info = MatchInfo_Packet::FromByteArray(envelope.Value().data_)) Exercise(info.Value());
    }
  } else {
    Require(!envelope.Error().message.empty());
  }

  // The inner records straight from the input, so the fuzzer need not build an envelope.
  if (const auto attack = Attack_Packet::FromByteArray(bytes)) {
    CheckRoundTrip(attack.Value());
    Require(!attack.Value().ToString().empty());
  }
  if (const auto info = MatchInfo_Packet::FromByteArray(bytes)) Exercise(info.Value());
  return 0;
}
