// The two kinds of rival seat.

#include "engine/engine.h"
#include "game/ai/levels.h"
#include "game/ai/marivo_ia.h"
#include "game/match/match_engine.h"
#include "game/match/match_online.h"
#include "game/match/rival_seat.h"

namespace Marivo {

namespace {

class ComputerSeat final : public RivalSeat {
 public:
  ComputerSeat(MatchEngine& match, bool thinks) : match_(match), thinks_(thinks) {}

  void TurnBegins() override {
    // The Easy computer starts each turn with no memory of its earlier hits.
    if (MarivoMatch* match = match_.CurrentMatch(); match && match->opponent_IA_seeds)
      ComputerTurnPassed(match_.CurrentComputerLevel(), *match->opponent_IA_seeds);
    match_.IA_SendBomb(match_.Pacing().ComputerThinking(thinks_, true, *match_.Engine().random));
  }
  void FiresAgain() override {
    match_.IA_SendBomb(match_.Pacing().ComputerThinking(thinks_, false, *match_.Engine().random));
  }
  // Its choice broke a rule (the internal test script can aim at an uncovered square):
  // it chooses again at once.
  void Refused(Refusal) override { match_.IA_SendBomb(0); }
  // It remembers its hits and forgets the ships it sank.
  void Resolved(const AttackOutcome& outcome, const Grid& playersBoard) override {
    MarivoMatch* match = match_.CurrentMatch();
    if (match == nullptr || !match->opponent_IA_seeds) return;
    for (const ShipHit& hit : outcome.hits) {
      if (hit.sank)
        MarivoIA::RemoveSunkShipFromSeeds(*match->opponent_IA_seeds, playersBoard, hit.shipIndex);
      else
        MarivoIA::AddHitCoordsToSeeds(*match->opponent_IA_seeds, hit.square);
    }
  }
  void PlayerFired(const Marivo_AttackInfo&) override {}

 private:
  MatchEngine& match_;
  bool thinks_;
};

class OnlineRivalSeat final : public RivalSeat {
 public:
  explicit OnlineRivalSeat(MatchOnline* online) : online_(online) {}
  // The rival's device fires on its own; here its messages are waited for.
  void TurnBegins() override {}
  void FiresAgain() override {}
  // A refused attack from the network is dropped; the rival's device sends another.
  void Refused(Refusal) override {}
  void Resolved(const AttackOutcome&, const Grid&) override {}
  // The rival hears of the attack before it is resolved here; both devices then resolve
  // it on their own copies of the fleets.
  void PlayerFired(const Marivo_AttackInfo& attack) override {
    if (online_) online_->SendAttack(attack);
  }

 private:
  MatchOnline* online_;
};

}  // namespace

std::unique_ptr<RivalSeat> MakeComputerSeat(MatchEngine& match, bool thinks) {
  return std::make_unique<ComputerSeat>(match, thinks);
}

std::unique_ptr<RivalSeat> MakeOnlineRivalSeat(MatchOnline* online) { return std::make_unique<OnlineRivalSeat>(online); }

}  // namespace Marivo
