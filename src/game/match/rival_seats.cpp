// The rival's seats: the computer, the internal test script and a real online rival.

#include "engine/engine.h"
#include "game/ai/levels.h"
#include "game/ai/marivo_ia.h"
#include "game/match/match_engine.h"
#include "game/match/match_online.h"
#include "game/match/seat.h"

namespace Marivo {

namespace {

class ComputerSeat final : public Seat {
 public:
  // `choose` is what it fires; empty: its own targeting.
  ComputerSeat(MatchEngine& match, bool thinks, std::function<MatchEngine::RivalChoice()> choose = {})
      : match_(match), thinks_(thinks), choose_(std::move(choose)) {}

  void TurnBegins() override {
    // The Easy computer starts each turn with no memory of its earlier hits.
    if (MarivoMatch* match = match_.CurrentMatch(); match && match->opponent_IA_seeds)
      ComputerTurnPassed(match_.CurrentComputerLevel(), *match->opponent_IA_seeds);
    match_.IA_SendBomb(match_.Pacing().ComputerThinking(thinks_, true, *match_.Engine().random), choose_);
  }
  void FiresAgain() override {
    match_.IA_SendBomb(match_.Pacing().ComputerThinking(thinks_, false, *match_.Engine().random), choose_);
  }
  // Its choice broke a rule (the internal test script can aim at an uncovered square):
  // it chooses again at once.
  void Refused(Refusal) override { match_.IA_SendBomb(0, choose_); }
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
  // It aims from the boards, not from what the player fired.
  void OtherSideFired(const MatchCommand&) override {}

 private:
  MatchEngine& match_;
  bool thinks_;
  std::function<MatchEngine::RivalChoice()> choose_;
};

// The next entry of the script while one remains (the first from the fifth entry turns
// the extra turn-flow lines on), then the computer's own choice.
MatchEngine::RivalChoice ScriptedChoice(MatchEngine& match) {
  if (!match.ScriptedAttacksRemain()) return {match.GetNextAttackInfo(true)};
  if (match.TEST_ATTACK_INDEX == 4) match.TEST_SHOW_DEBUG = true;
  const TEST_ATTACK& scripted = match.TEST_ATTACKS[static_cast<size_t>(match.TEST_ATTACK_INDEX++)];
  return {Marivo_AttackInfo(scripted.type, scripted.coords), !match.ScriptedAttacksRemain()};
}

class OnlineRivalSeat final : public Seat {
 public:
  explicit OnlineRivalSeat(MatchOnline* online) : online_(online) {}
  // The rival's device fires on its own; here its messages are waited for.
  void TurnBegins() override {}
  void FiresAgain() override {}
  // A refused attack from the network is dropped; the rival's device sends another.
  void Refused(Refusal) override {}
  void Resolved(const AttackOutcome&, const Grid&) override {}
  // The rival hears of the player's attack before it is resolved here; both devices then
  // resolve it on their own copies of the fleets.
  void OtherSideFired(const MatchCommand& command) override {
    if (online_) online_->SendAttack(command.attack);
  }

 private:
  MatchOnline* online_;
};

}  // namespace

std::unique_ptr<Seat> MakeComputerSeat(MatchEngine& match, bool thinks) {
  return std::make_unique<ComputerSeat>(match, thinks);
}

std::unique_ptr<Seat> MakeScriptSeat(MatchEngine& match, bool thinks) {
  return std::make_unique<ComputerSeat>(match, thinks, [&match] { return ScriptedChoice(match); });
}

std::unique_ptr<Seat> MakeOnlineRivalSeat(MatchOnline* online) { return std::make_unique<OnlineRivalSeat>(online); }

}  // namespace Marivo
