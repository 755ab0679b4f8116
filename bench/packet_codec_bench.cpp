// Encode and decode of every online message, each through its envelope as the game sends
// it and the inner records alone; the fleet check of received match information.

#include <benchmark/benchmark.h>

#include <vector>

#include "game/online/codec/packets.h"

namespace {

using namespace Marivo;

const Attack_Packet kAttack(Marivo_AttackInfo(Marivo_AttackType::TRIPLE, {{1, 2}, {3, 4}, {9, 9}}));
const std::vector<Marivo_AttackType> kLoadout = {Marivo_AttackType::TRIPLE, Marivo_AttackType::ATOMIC,
                                                 Marivo_AttackType::BURST};
const MatchInfo_Packet kMatchInfo(7, 2, kLoadout, {3400, 3302, 3304, 3206, 3208, 3260, 1199, 1197, 1195, 1193});
const PacketData kAck(Marivo_MessageType::ACK, std::nullopt);

template <typename Record>
void Encode(benchmark::State& state, const Record& record) {
  for (auto _ : state) benchmark::DoNotOptimize(record.ToByteArray());
}

template <typename Record>
void Decode(benchmark::State& state, const Record& record) {
  const std::vector<uint8_t> bytes = record.ToByteArray();
  for (auto _ : state) {
    auto decoded = Record::FromByteArray(bytes);
    if (!decoded) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_EncodeAck(benchmark::State& state) { Encode(state, kAck); }
void BM_DecodeAck(benchmark::State& state) { Decode(state, kAck); }
void BM_EncodeAttackPacket(benchmark::State& state) { Encode(state, kAttack); }
void BM_DecodeAttackPacket(benchmark::State& state) { Decode(state, kAttack); }
void BM_EncodeMatchInfoPacket(benchmark::State& state) { Encode(state, kMatchInfo); }
void BM_DecodeMatchInfoPacket(benchmark::State& state) { Decode(state, kMatchInfo); }

// The whole path of one attack: wrap and encode on the sender, decode both layers on the
// receiver.
void BM_AttackMessageEndToEnd(benchmark::State& state) {
  for (auto _ : state) {
    const std::vector<uint8_t> wire = PacketData(kAttack).ToByteArray();
    auto envelope = PacketData::FromByteArray(wire);
    auto attack = Attack_Packet::FromByteArray(envelope.Value().data_);
    benchmark::DoNotOptimize(attack);
  }
}

void BM_MatchInfoMessageEndToEnd(benchmark::State& state) {
  for (auto _ : state) {
    const std::vector<uint8_t> wire = PacketData(kMatchInfo).ToByteArray();
    auto envelope = PacketData::FromByteArray(wire);
    auto info = MatchInfo_Packet::FromByteArray(envelope.Value().data_);
    benchmark::DoNotOptimize(info);
  }
}

void BM_GetShipsInfo(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kMatchInfo.GetShipsInfo());
}

}  // namespace

BENCHMARK(BM_EncodeAck);
BENCHMARK(BM_DecodeAck);
BENCHMARK(BM_EncodeAttackPacket);
BENCHMARK(BM_DecodeAttackPacket);
BENCHMARK(BM_EncodeMatchInfoPacket);
BENCHMARK(BM_DecodeMatchInfoPacket);
BENCHMARK(BM_AttackMessageEndToEnd);
BENCHMARK(BM_MatchInfoMessageEndToEnd);
BENCHMARK(BM_GetShipsInfo);
