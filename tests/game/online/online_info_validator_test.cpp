// The match-information handshake, one side at a time, on a clock the test moves.

#include "game/online/online_info_validator.h"

#include <gtest/gtest.h>

#include <vector>

namespace Marivo {
namespace {

class RecordingLink final : public HandshakeLink {
 public:
  double Now() const override { return now; }
  void SendMarivoMessage(const PacketData& packetData) override { sent.push_back(packetData.type_); }
  MatchInfo_Packet MyMatchInfo() const override { return MatchInfo_Packet(1, 2, {}, {}); }
  int Count(Marivo_MessageType type) const {
    int n = 0;
    for (Marivo_MessageType t : sent) n += t == type ? 1 : 0;
    return n;
  }
  double now = 100;
  std::vector<Marivo_MessageType> sent;
};

TEST(OnlineInfoValidatorTest, MatchInfoIsResentOnlyStrictlyAfterTheInterval) {
  RecordingLink link;
  OnlineInfoValidator v(false);
  v.Update(link);
  EXPECT_EQ(link.Count(Marivo_MessageType::MatchInfo), 1);
  link.now += 2.0;  // exactly the interval: not yet
  v.Update(link);
  EXPECT_EQ(link.Count(Marivo_MessageType::MatchInfo), 1);
  link.now += 0.01;
  v.Update(link);
  EXPECT_EQ(link.Count(Marivo_MessageType::MatchInfo), 2);
  link.now += 1.5;  // the interval counts from the last send
  v.Update(link);
  EXPECT_EQ(link.Count(Marivo_MessageType::MatchInfo), 2);
  EXPECT_FALSE(v.IsValidated());
}

TEST(OnlineInfoValidatorTest, GotMatchInfoBeforeTheRivalsInformationStillGetsTheAck) {
  RecordingLink link;
  OnlineInfoValidator v(false);
  v.Update(link);
  v.rivalGotMatchInfoReceived = true;
  v.Update(link);
  EXPECT_EQ(link.Count(Marivo_MessageType::ACK), 1);
  EXPECT_EQ(link.Count(Marivo_MessageType::GotMatchInfo), 0);  // nothing of the rival's held yet
  link.now += 10;
  v.Update(link);
  EXPECT_EQ(link.Count(Marivo_MessageType::MatchInfo), 1) << "own information stops once confirmed";
  EXPECT_EQ(link.Count(Marivo_MessageType::ACK), 1) << "the ACK goes once";
  v.matchInfoReceived = true;
  v.Update(link);
  EXPECT_EQ(link.Count(Marivo_MessageType::GotMatchInfo), 1);
}

TEST(OnlineInfoValidatorTest, WithoutTheRivalsAckTheConfirmationRepeatsAndTheMatchNeverStarts) {
  RecordingLink link;
  OnlineInfoValidator v(false);
  v.Update(link);
  v.matchInfoReceived = true;
  v.rivalGotMatchInfoReceived = true;
  for (int frame = 0; frame < 60 * 9; ++frame) {  // nine seconds at 60 frames a second
    v.Update(link);
    link.now += 1.0 / 60;
  }
  EXPECT_EQ(link.Count(Marivo_MessageType::GotMatchInfo), 5);  // at 0, ~2.02, ~4.03, ~6.05, ~8.07
  EXPECT_FALSE(v.IsValidated());
  v.rivalACKreceived = true;
  v.Update(link);
  EXPECT_TRUE(v.IsValidated());
}

TEST(OnlineInfoValidatorTest, AMatchAgainstTheComputerIsCompleteFromTheStartAndSendsNothing) {
  RecordingLink link;
  OnlineInfoValidator v(true);
  EXPECT_TRUE(v.IsValidated());
  v.Update(link);
  EXPECT_TRUE(link.sent.empty());
}

}  // namespace
}  // namespace Marivo
