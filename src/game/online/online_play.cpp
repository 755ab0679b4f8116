#include "game/online/online_play.h"

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/economy.h"
#include "game/frontend/finding_match_screen.h"
#include "game/frontend/front_end.h"
#include "game/ui/ui_kit.h"
#include "game/match/match_engine.h"
#include "game/online/marivo_multiplayer_listener.h"
#include "game/online/received_attack_check.h"
#include "game/text/texts.h"

namespace Marivo {

const char* RoomStatusName(Marivo_RoomStatus status) {
  switch (status) {
    case Marivo_RoomStatus::NO_ROOM:
      return "NO_ROOM";
    case Marivo_RoomStatus::CREATING:
      return "CREATING";
    case Marivo_RoomStatus::LEAVING:
      return "LEAVING";
    case Marivo_RoomStatus::IN_ROOM:
      return "IN_ROOM";
  }
  return "?";
}

namespace {

// The fleet the local injection of match information sends, in fleet order.
constexpr int32_t kInjectedFleet[] = {2466, 3331, 4344, 2201, 1295, 4215, 2178, 3192, 3199, 1170};

bool IsRealOnline(const MarivoMatch* match) { return match && match->isOnline_ && !match->isFakeOnline_; }

}  // namespace

OnlinePlay::OnlinePlay(engine::Engine& engine, MatchEngine& match, Economy& economy, FrontEnd& frontEnd,
                       platform::GameServicesClient* client)
    : engine_(engine), match_(match), economy_(economy), frontEnd_(frontEnd) {
  services_ = std::make_unique<GameServicesManager>(*this, client);
  match_.SetOnline(this);
  // Before the match tick, so a waiting attack starts in the frame its slot frees.
  engine_.updates.Add(this, -1, [this](float) {
    FeedReceivedAttacks();
    if (rivalGoneAt_ >= 0) RivalGoneWhenPlayedOut();
    // The first shot spends the loadout: from then on the match counts.
    if (loadoutAtStake_ && match_.CurrentMatch() && AnyShotFired()) loadoutAtStake_ = false;
    if (voidPending_) OpenMatchVoid();
    WatchRivalSilence();
  });
  // After the match tick, as the controller's frame runs them.
  engine_.updates.Add(this, 1, [this](float) {
    if (frontEnd_.Flow().ActiveLayer() == Marivo_Layer::FindingMatch && !match_.CurrentMatch() &&
        !match_.FindingTimeOver())
      UpdateFindingMatchCounter();
    if (frontEnd_.FindingMatch().Root()->ActiveSelf()) ShowFindingMatch();
  });
  std::weak_ptr<bool> alive = alive_;
  engine_.input.onPause.push_back([this, alive](bool paused) {
    if (!alive.expired()) OnApplicationPause(paused);
  });
  engine_.input.onFocus.push_back([this, alive](bool focused) {
    if (!alive.expired()) OnApplicationFocus(focused);
  });
}

OnlinePlay::~OnlinePlay() {
  alive_.reset();
  engine_.updates.RemoveAll(this);
  match_.SetOnline(nullptr);
  services_.reset();
}

double OnlinePlay::Now() const { return engine_.Now(); }

// ---- The menus and the search -------------------------------------------------------------

void OnlinePlay::PressShowScoreboard() {
  match_.PlaySound("click");
  services_->ShowScoreboard();
}

void OnlinePlay::PlayOnline() {
  if (frontEnd_.Flow().ActiveLayer() != Marivo_Layer::PreMatch) return;
  match_.PlaySound("click");
  Log(std::string("MATCH IS ") + (match_.CurrentMatch() ? "NOT" : "") + " NULL");
  Log("FindMatch() 3");
  // Bought for this match: refunded if the search or the match ends before a shot.
  loadoutAtStake_ = true;
  services_->FindMatch(false);
}

void OnlinePlay::StartFindingMatch() {
  startTimeFindMatch = Now();
  match_.PrepareForFindingMatch();
  ShowFindingMatch();
}

void OnlinePlay::UpdateFindingMatchCounter() {
  if (Now() - startTimeFindMatch >= match_.maxTimeToFindOnlineMatch) FindingMatchTimeOver();
}

void OnlinePlay::ShowFindingMatch() {
  FindingMatchScreen& screen = frontEnd_.FindingMatch();
  if (const MarivoMatch* match = match_.CurrentMatch()) {
    const auto left = silence_.Waiting() == SilentRival::Wait::Handshake ? silence_.SecondsLeft(Now()) : std::nullopt;
    screen.ShowOpponentFound(match->rivalDisplayName_, left.value_or(SilentRival::kHandshakeLimit),
                             SilentRival::kHandshakeLimit);
    return;
  }
  if (frontEnd_.Flow().ActiveLayer() == Marivo_Layer::Game) {
    // The rival went before the match began: the game screen's exit leads out.
    screen.Root()->SetActive(false);
    return;
  }
  const double total = match_.maxTimeToFindOnlineMatch;
  screen.ShowSearching(match_.FindingTimeOver() ? 0 : total - (Now() - startTimeFindMatch), total);
}

void OnlinePlay::FindingMatchTimeOver() {
  Log("FINDING MATCH TIME OVER FINDINTIMEOVER = TRUE");
  match_.SetFindingTimeOver(true);
  ScreenFlow::SetButtonInteraction(frontEnd_.Flow().cancelMatchmakingButton, false);
  services_->CancelOnlineMatch();
}

void OnlinePlay::PressCancelMatchmaking() {
  // Over the game screen, the finding-match screen waits for the rival's information: its
  // leave button ends the match before it begins.
  if (const MarivoMatch* match = match_.CurrentMatch();
      match && frontEnd_.Flow().ActiveLayer() == Marivo_Layer::Game &&
      match->status_ == MatchStatus::WAITING_FOR_MATCH_INFO && frontEnd_.FindingMatch().Root()->ActiveSelf())
    return LeaveBeforeMatchBegan();
  if (frontEnd_.Flow().ActiveLayer() != Marivo_Layer::FindingMatch) return;
  if (services_->listener_ && services_->listener_->matchmakingCancelledByUser) return;
  ScreenFlow::SetButtonInteraction(frontEnd_.Flow().cancelMatchmakingButton, false);
  match_.PlaySound("click");
  services_->CancelOnlineMatch();
}

void OnlinePlay::LeaveBeforeMatchBegan() {
  match_.PlaySound("click");
  Log("LEAVING BEFORE THE MATCH BEGAN");
  match_.DropMatch();
  RefundLoadout();
  roomStatus = Marivo_RoomStatus::LEAVING;
  services_->LeaveRoom();
}

void OnlinePlay::RoomConnected() {
  selfReconnecting_ = false;
  rivalAwayUntil_ = -1;
  match_.EnterMatch();
}

void OnlinePlay::RoomLeft() {
  if (roomStatus != Marivo_RoomStatus::IN_ROOM && roomStatus != Marivo_RoomStatus::LEAVING) return;
  roomStatus = Marivo_RoomStatus::NO_ROOM;
  selfReconnecting_ = false;
  rivalAwayUntil_ = -1;
  Log("We have left the room.");
  // Signed out under the room: the connection to the services ended (a server that
  // stopped hearing this device, a network gone), not a leave the game asked for.
  const bool connectionLost = services_->Client() != nullptr && !services_->IsGameServicesInitialized();
  const Marivo_Layer layer = frontEnd_.Flow().ActiveLayer();
  match_.DropMatch();
  if (match_.PlayAgainPressed()) {
    Log("playAgainPressed == true");
    Log("FindMatch() 1");
    frontEnd_.Flow().FadeToChangeLayer(Marivo_Action::Open_PreMatch, false);
    match_.ClearPlayAgain();
  } else if (match_.FindingTimeOver()) {
    Log("FINDING TIME IS OVER");
    match_.EnterMatch();
  } else if (connectionLost && (layer == Marivo_Layer::Game || layer == Marivo_Layer::FindingMatch)) {
    RefundLoadout();
    OpenConnectionLost();
  } else {
    RefundLoadout();
    frontEnd_.Flow().FadeToChangeLayer(Marivo_Action::Open_MainMenu, false);
  }
}

bool OnlinePlay::AnyShotFired() const { return match_.Stats().shotsByPlayer + match_.Stats().shotsByRival > 0; }

bool OnlinePlay::RivalStillHeard() const {
  if (!receivedAttacks_.empty() || match_.NextAttackInfo()) return true;
  // The result here is known but not shown yet: the end window comes first.
  return match_.IsMatchFinished() && !match_.ResultShown();
}

void OnlinePlay::RivalGoneWhenPlayedOut() {
  // Far more than any one attack takes to play: a device that waits this long with none
  // of the rival's attacks played is not going to play them.
  constexpr double kLongestWait = 15;
  if (const int played = match_.Stats().shotsByRival; played != rivalShotsPlayed_) {
    rivalShotsPlayed_ = played;
    rivalGoneAt_ = Now();
  }
  if (!match_.CurrentMatch()) {
    rivalGoneAt_ = -1;
  } else if (!RivalStillHeard() || Now() - rivalGoneAt_ > kLongestWait) {
    rivalGoneAt_ = -1;
    RivalGone();
  }
}

void OnlinePlay::RivalGone() {
  // A second report of the same departure finds the match gone already: the dialog and
  // its coins come once.
  rivalAwayUntil_ = -1;
  if (!match_.CurrentMatch() || rivalGoneAt_ >= 0) return;
  // What the rival sent before it went is played here first. A device that lags behind
  // (a stall, the two seconds a special attack waits) may still owe the rival's winning
  // shot when the winner leaves: that is a defeat, not an opponent who left.
  if (frontEnd_.Flow().ActiveLayer() == Marivo_Layer::Game && RivalStillHeard()) {
    Log("RIVAL GONE: PLAYING WHAT IT SENT FIRST");
    rivalGoneAt_ = Now();
    rivalShotsPlayed_ = match_.Stats().shotsByRival;
    return;
  }
  const bool finished = match_.IsMatchFinished();
  const bool played = AnyShotFired();
  match_.RivalLeft();
  match_.DropMatch();
  // Gone before the first shot, on whatever screen the match had got to: nothing was
  // played, so nothing is won or lost. Unless this device is leaving the room itself.
  if (!played && !finished && roomStatus != Marivo_RoomStatus::LEAVING) return OpenMatchVoid();
  if (frontEnd_.Flow().ActiveLayer() != Marivo_Layer::Game) return;
  if (finished) {
    match_.SetAlreadyOut(true);
  } else {
    OpenWarningMatchClosedYouWin();
  }
}

// ---- Messages -----------------------------------------------------------------------------

void OnlinePlay::SendMarivoMessage(const PacketData& packetData) {
  const MarivoMatch* match = match_.CurrentMatch();
  // An inert manager (a second game made while one runs) has no services to send through.
  if (!services_->IsInstance() || match == nullptr) {
    Log("GameServicesManager OR match_ IS NULL");
    return;
  }
  const std::vector<uint8_t> bytes = packetData.ToByteArray();
  Log("Message size: " + std::to_string(bytes.size()) + " bytes / " + std::to_string(MAX_RELIABLE_DATA_SIZE));
  if (bytes.size() > MAX_RELIABLE_DATA_SIZE) {
    Log("Message max size exceeded");
    return;
  }
  if (bytes.empty()) {
    Log("Error orcurs when creating sample data.");
    return;
  }
  Log("SENDING MESSAGE...");
  Log(packetData.ToString());
  if (platform::GameServicesClient* client = services_->Client())
    client->SendMessage(true, match->rivalParticipantID_, bytes);
}

void OnlinePlay::OnRealTimeMessageReceived(const std::string& senderId, const std::vector<uint8_t>& data) {
  Log("MESSAGE RECEIVED!");
  Dispatch(senderId, data, true);
}

namespace {

void LogParseError(const DecodeError& error) {
  Log("[Error]. Error orcurs when trying to parse data: \n" + std::string(DecodeErrorKindName(error.kind)) + ": " +
      error.message + "\n");
}

}  // namespace

void OnlinePlay::Dispatch(const std::string& senderId, const std::vector<uint8_t>& data, bool checkSender) {
  const Decoded<PacketData> envelope = PacketData::FromByteArray(data);
  if (!envelope) {
    LogParseError(envelope.Error());
    return;
  }
  const PacketData& packet = envelope.Value();
  Log("[" + senderId + "]: " + packet.ToString());
  MarivoMatch* match = match_.CurrentMatch();
  if (frontEnd_.Flow().ActiveLayer() != Marivo_Layer::Game || match == nullptr) {
    Log("MESSAGE DROPPED: NO MATCH ON SCREEN");
    return;
  }
  if (checkSender && senderId != match->rivalParticipantID_) {
    Log("MESSAGE DROPPED: [" + senderId + "] IS NOT THE RIVAL");
    return;
  }
  rivalHeard_ = true;
  switch (packet.type_) {
    case Marivo_MessageType::AttackInfo: {
      const Decoded<Attack_Packet> attack = Attack_Packet::FromByteArray(packet.data_);
      if (!attack) return LogParseError(attack.Error());
      ReceiveAttackinfo(attack.Value().attackInfo_);
      break;
    }
    case Marivo_MessageType::MatchInfo: {
      if (!IsRealOnline(match)) break;
      const Decoded<MatchInfo_Packet> info = MatchInfo_Packet::FromByteArray(packet.data_);
      if (!info) return LogParseError(info.Error());
      Decoded<std::vector<Marivo_AttackType>> powerUps = info.Value().GetPowerUpsInfo();
      if (!powerUps) return LogParseError(powerUps.Error());
      // A fleet that breaks the placement rules is malformed information: it never
      // becomes the rival's fleet, and the rival's next repetition is judged afresh.
      Decoded<std::vector<Ship>> ships = info.Value().GetShipsInfo();
      if (!ships) return LogParseError(ships.Error());
      match->MatchInfoReceived(info.Value().avatarIndex_, info.Value().shipIndex_, std::move(powerUps).Value(),
                               std::move(ships).Value());
      break;
    }
    case Marivo_MessageType::GotMatchInfo:
      if (OnlineInfoValidator* handshake = match ? RealHandshake(*match) : nullptr)
        handshake->rivalGotMatchInfoReceived = true;
      break;
    case Marivo_MessageType::ACK:
      if (OnlineInfoValidator* handshake = match ? RealHandshake(*match) : nullptr) handshake->rivalACKreceived = true;
      break;
    default:
      break;  // a kind this version does not know
  }
}

void OnlinePlay::ReceiveAttackinfo(const Marivo_AttackInfo& attackinfo) {
  const MarivoMatch* match = match_.CurrentMatch();
  if (match == nullptr) return;
  // Out of turn unless this device's attack has already passed the turn: the rival may
  // reply while the attack still plays here (a late frame, a stall), and dropping the
  // reply would part the two devices' boards.
  const bool myTurn = match->status_ == MatchStatus::MY_TURN;
  if (myTurn && !match_.TurnPassesToRival()) {
    Log("ATTACK DROPPED: IT IS MY TURN");
    return;
  }
  if (const auto fault =
          ReceivedAttackFault(attackinfo, match_.Model(), match->myGrid_ ? &*match->myGrid_ : nullptr,
                              match->rivalPowerUps_)) {
    Log("ATTACK DROPPED: " + *fault);
    return;
  }
  if (IsRealOnline(match) &&
      (myTurn || match_.NextAttackInfo() || match_.OpponentsAttackStarted() || !receivedAttacks_.empty())) {
    receivedAttacks_.push_back(attackinfo);
    return;
  }
  match_.QueueRivalAttack(attackinfo);
}

void OnlinePlay::FeedReceivedAttacks() {
  const MarivoMatch* match = match_.CurrentMatch();
  if (!match || (match->status_ == MatchStatus::MY_TURN && !match_.TurnPassesToRival())) {
    // The rival cannot fire on the local player's turn: whatever still waits is stale.
    receivedAttacks_.clear();
    return;
  }
  while (!receivedAttacks_.empty() && match->status_ == MatchStatus::OTHERS_TURN && !match_.NextAttackInfo() &&
         !match_.OpponentsAttackStarted()) {
    Marivo_AttackInfo next = std::move(receivedAttacks_.front());
    receivedAttacks_.pop_front();
    // Judged again: the attack before it may have uncovered its square.
    if (const auto fault =
            ReceivedAttackFault(next, match_.Model(), match->myGrid_ ? &*match->myGrid_ : nullptr,
                                match->rivalPowerUps_)) {
      Log("ATTACK DROPPED: " + *fault);
      continue;
    }
    match_.QueueRivalAttack(std::move(next));
  }
}

std::string OnlinePlay::GetRandomFakeOpponentName() {
  const auto& names = economy_.ComputerNames();
  if (names.empty()) return economy_.Text("bot");
  return names[static_cast<size_t>(engine_.random->Range(0, static_cast<int>(names.size())))];
}

void OnlinePlay::Inject(const PacketData& packet) {
  if (!match_.CurrentMatch()) return;
  Dispatch("0000", packet.ToByteArray(), false);
}

void OnlinePlay::FakeReceiveAttackInfo() {
  if (!match_.CurrentMatch()) return;
  Inject(PacketData(Attack_Packet(match_.GetNextAttackInfo(true))));
}

void OnlinePlay::FakeReceiveMatchInfo() {
  if (!match_.CurrentMatch()) return;
  const int ship = match_.GetRandomRivalShipIndex();
  const int avatar = engine_.random->Range(0, economy_.AvatarCount());
  const std::vector<Marivo_AttackType> powerUps = match_.GetRandomPowerUps(economy_.SkinTier(ship));
  Inject(PacketData(MatchInfo_Packet(avatar, ship, powerUps,
                                     std::vector<int32_t>(std::begin(kInjectedFleet), std::end(kInjectedFleet)))));
}

void OnlinePlay::FakeReceiveACK() { Inject(PacketData(Marivo_MessageType::ACK, std::nullopt)); }

void OnlinePlay::FakeReceiveGotMatchInfo() { Inject(PacketData(Marivo_MessageType::GotMatchInfo, std::nullopt)); }

// ---- MatchOnline and the handshake ------------------------------------------------------

std::optional<MatchOnline::RoomRival> OnlinePlay::RivalFromRoom() {
  const platform::GameServicesClient* client = services_->Client();
  if (client == nullptr) return std::nullopt;
  const std::vector<platform::Participant> participants = client->GetConnectedParticipants();
  const auto self = client->GetSelf();
  if (participants.size() < 2 || !self) return std::nullopt;
  RoomRival rival;
  rival.youStart = participants[0].participantId == self->participantId;
  const platform::Participant& other = rival.youStart ? participants[1] : participants[0];
  rival.displayName = other.displayName;
  rival.participantId = other.participantId;
  return rival;
}

void OnlinePlay::SendAttack(const Marivo_AttackInfo& attack) { SendMarivoMessage(PacketData(Attack_Packet(attack))); }

std::unique_ptr<MatchHandshake> OnlinePlay::NewHandshake() { return std::make_unique<OnlineInfoValidator>(false); }

void OnlinePlay::HandshakeTick(MarivoMatch& match) {
  if (OnlineInfoValidator* handshake = RealHandshake(match)) handshake->Update(*this);
}

MatchInfo_Packet OnlinePlay::MyMatchInfo() const {
  const MarivoMatch* match = match_.CurrentMatch();
  std::vector<int32_t> fleet = match ? match->GetMyShipsInfo() : std::vector<int32_t>{};
  const std::vector<Marivo_AttackType>& loadout = match ? match->myPowerUps_ : economy_.PlayerLoadout();
  return MatchInfo_Packet(economy_.PlayerAvatarIndex(), economy_.PlayerShipIndex(), loadout, std::move(fleet));
}

// ---- Leaving and interruptions ----------------------------------------------------------

void OnlinePlay::AddLeaderboardPoints(int points) {
  if (!userScoreRetrieved || !services_->IsGameServicesInitialized()) return;
  const int64_t total = match_.UserScore() + points;
  match_.SetUserScore(total);
  services_->SubmitScore(total);
}

void OnlinePlay::OpenWarningMatchClosedYouWin() {
  std::string text = Texts::FormatText(economy_.Text("opponent_left"));
  const std::string coins = std::to_string(match_.coinsForWinning);
  for (size_t at = text.find("%p%"); at != std::string::npos; at = text.find("%p%", at + coins.size()))
    text.replace(at, 3, coins);
  economy_.AddCoins(match_.coinsForWinning, true);
  opponentLeftShown = true;
  WarningDialog& dialog = frontEnd_.Dialog();
  dialog.Open(text,
              {{"ok",
                [this, &dialog] {
                  AddLeaderboardPoints(match_.pointsEarnedForWinning);
                  Log("Leaving Room...");
                  services_->LeaveRoom();
                  dialog.Close();
                },
                true}},
              true);
}

void OnlinePlay::OpenYouLeftRoomYouLost() {
  youLeftShown = true;
  // The match is over the moment the dialog opens: nothing of it plays on behind it.
  match_.DropMatch();
  ShowRivalLate(std::nullopt);
  WarningDialog& dialog = frontEnd_.Dialog();
  dialog.OpenWithKey("you_left",
                     {{"ok",
                       [this, &dialog] {
                         AddLeaderboardPoints(match_.pointsEarnedForLosing);
                         match_.DropMatch();
                         frontEnd_.Flow().SetActionAndFade(Marivo_Action::Open_MainMenu);
                         dialog.Close();
                       },
                       true}},
                     true);
}

void OnlinePlay::OpenMatchVoid() {
  // A change of screen under way (the fade to the game screen of the match just made)
  // would hide the dialog as it ends, leaving an empty game screen: the dialog waits.
  if (frontEnd_.Flow().FadeRunning()) {
    voidPending_ = true;
    return;
  }
  voidPending_ = false;
  Log("MATCH VOID: THE RIVAL LEFT BEFORE THE FIRST SHOT");
  matchVoidShown = true;
  ShowRivalLate(std::nullopt);
  RefundLoadout();
  WarningDialog& dialog = frontEnd_.Dialog();
  dialog.OpenWithKey("match_void",
                     {{"ok",
                       [this, &dialog] {
                         Log("Leaving Room...");
                         services_->LeaveRoom();
                         dialog.Close();
                       },
                       true}},
                     true);
}

void OnlinePlay::OpenConnectionLost() {
  Log("CONNECTION TO THE GAME SERVICES LOST");
  connectionLostShown = true;
  ShowRivalLate(std::nullopt);
  WarningDialog& dialog = frontEnd_.Dialog();
  dialog.OpenWithKey("connection_lost",
                     {{"ok",
                       [this, &dialog] {
                         frontEnd_.Flow().SetActionAndFade(Marivo_Action::Open_MainMenu);
                         dialog.Close();
                       },
                       true}},
                     true);
}

void OnlinePlay::RefundLoadout() {
  if (!loadoutAtStake_) return;
  loadoutAtStake_ = false;
  int refund = 0;
  for (const Marivo_AttackType slot : economy_.Loadout())
    for (const Marivo_PowerUpInfo& info : economy_.PowerUpsCatalogue())
      if (slot != Marivo_AttackType::BASIC && info.type_ == slot) refund += info.price_;
  economy_.ClearLoadout();
  if (refund <= 0) return;
  economy_.AddCoins(refund, true);
  Log("POWER-UPS REFUNDED: " + std::to_string(refund));
}

void OnlinePlay::WatchRivalSilence() {
  const MarivoMatch* match = match_.CurrentMatch();
  SilentRival::Wait wait = SilentRival::Wait::None;
  const bool playing = IsRealOnline(match) && frontEnd_.Flow().ActiveLayer() == Marivo_Layer::Game &&
                       !match_.IsMatchFinished() && rivalGoneAt_ < 0;
  if (playing) {
    if (match->status_ == MatchStatus::WAITING_FOR_MATCH_INFO) wait = SilentRival::Wait::Handshake;
    if (match->status_ == MatchStatus::OTHERS_TURN) wait = SilentRival::Wait::RivalTurn;
  }
  // A message of the rival is the rival heard; in its turn, so is anything of it that
  // waits or plays here.
  const bool heard = std::exchange(rivalHeard_, false) ||
                     (wait == SilentRival::Wait::RivalTurn &&
                      (match_.NextAttackInfo() || match_.OpponentsAttackStarted() || !receivedAttacks_.empty()));
  silence_.SetTurnTime(match_.turnTime);
  if (playing && TurnsHeld()) {
    // A device away from the room is not a silent rival: its silence starts afresh when
    // both are back, and the line says who is away.
    silence_.Watch(wait, true, Now());
    ShowRivalLate(selfReconnecting_ ? economy_.Text("reconnecting")
                                    : ReplaceAll(economy_.Text("rival_reconnecting"), "%t%",
                                                 CountdownClock(std::max(0.0, rivalAwayUntil_ - Now()))));
    return;
  }
  silence_.Watch(wait, heard, Now());
  if (silence_.Expired(Now())) {
    Log(std::string(wait == SilentRival::Wait::Handshake ? "RIVAL SILENT IN THE HANDSHAKE" : "RIVAL SILENT IN ITS TURN") +
        ": GONE");
    silence_.Watch(SilentRival::Wait::None, false, Now());
    ShowRivalLate(std::nullopt);
    RivalGone();
    return;
  }
  const bool late = wait == SilentRival::Wait::RivalTurn && silence_.CountdownShown(Now());
  ShowRivalLate(late ? std::optional(ReplaceAll(economy_.Text("rival_waiting"), "%t%",
                                                CountdownClock(*silence_.SecondsLeft(Now()))))
                     : std::nullopt);
}

void OnlinePlay::SelfReconnecting(bool reconnecting) {
  selfReconnecting_ = reconnecting;
  Log(reconnecting ? "TURN TIMERS HELD: RECONNECTING" : "TURN TIMERS RUN AGAIN: RECONNECTED");
}

void OnlinePlay::RivalAway(double graceSeconds) {
  rivalAwayUntil_ = Now() + graceSeconds;
  Log("TURN TIMERS HELD: THE RIVAL IS AWAY");
}

void OnlinePlay::RivalBack() {
  rivalAwayUntil_ = -1;
  Log("TURN TIMERS RUN AGAIN: THE RIVAL IS BACK");
}

void OnlinePlay::ShowRivalLate(std::optional<std::string> text) {
  engine::Node* game = frontEnd_.Flow().layers.Game;
  if (game == nullptr) return;
  // Found by name each time: the game screen (and the line with it) can be built anew.
  engine::Node* line = game->Find("RivalLate");
  if (!text) {
    if (line) line->SetActive(false);
    return;
  }
  if (line == nullptr) {
    // Over the big board's title, under the dialogs.
    line = ui::Image(*game, "RivalLate", "", {360, 246}, {700, 64}, {0.02f, 0.06f, 0.13f, 0.9f});
    line->overrideSorting = true;
    line->sortingOrder = 65;
    ui::Text(*line, "Text", "", {350, 32}, {680, 56}, 28, true, ui::kGold);
  }
  line->SetActive(true);
  line->Find("Text")->GetLabel().text = *text;
}

void OnlinePlay::ConfirmExitOnlineMatch() { services_->CancelOnlineMatch(); }

void OnlinePlay::OnApplicationPause(bool paused) {
  if (paused) {
    appPaused = true;
    Log("APPLICATION PAUSED");
    return;
  }
  // What a pause leads to runs once the app has the focus again. A desktop window reports
  // the end of the pause before the focus comes back, or without losing the focus at all:
  // the pause stays set until then.
  if (hasFocus_) ResumeAfterPause();
}

void OnlinePlay::ShowMainMenuAtOnce() {
  match_.DropMatch();
  RefundLoadout();
  // The room is left too: the rival would otherwise wait for match information that
  // never comes. Its answer finds no room any more and changes nothing.
  roomStatus = Marivo_RoomStatus::NO_ROOM;
  services_->LeaveRoom();
  ScreenFlow& flow = frontEnd_.Flow();
  flow.activeLayer_ = Marivo_Layer::MainMenu;
  if (flow.layers.MainMenu) flow.layers.MainMenu->SetActive(true);
  for (engine::Node* off : {flow.layers.Settings, flow.layers.FindingMatch, flow.layers.Game})
    if (off) off->SetActive(false);
  frontEnd_.Dialog().Close();
  // A change of screen still under way (the match's game screen) would undo this.
  if (flow.FadeRunning()) flow.SetActionAndFade(Marivo_Action::Open_MainMenu);
}

void OnlinePlay::OnApplicationFocus(bool focused) {
  hasFocus_ = focused;
  if (focused && appPaused) ResumeAfterPause();
}

void OnlinePlay::ResumeAfterPause() {
  const MarivoMatch* match = match_.CurrentMatch();
  const Marivo_Layer layer = frontEnd_.Flow().ActiveLayer();
  if (match && match->isOnline_) {
    if (layer == Marivo_Layer::Game) {
      if (match->isFakeOnline_ && !FullScreenAdShowed) OpenYouLeftRoomYouLost();
    } else if (layer == Marivo_Layer::FindingMatch) {
      ShowMainMenuAtOnce();
    }
  } else if (!match && layer == Marivo_Layer::FindingMatch) {
    Log("FindMatch() 2");
    // A fresh search: one that had just timed out withdrew its leave with the new request
    // (its answer never comes), so its time-out would hold the new search for ever.
    match_.SetFindingTimeOver(false);
    ScreenFlow::SetButtonInteraction(frontEnd_.Flow().cancelMatchmakingButton, true);
    services_->FindMatch(true);
    startTimeFindMatch = Now();
  }
  appPaused = false;
  FullScreenAdShowed = false;
}

}  // namespace Marivo
