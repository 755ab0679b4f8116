// Creating a match, opening the game screen, building the boards and the per-frame tick.

#include <cassert>

#include "engine/engine.h"
#include "game/audio/sounds.h"
#include "game/board/fleet_codes.h"
#include "game/board/random_fleet.h"
#include "game/board/ship_geometry.h"
#include "game/diagnostics/debug_system.h"
#include "game/fairness/fleet_seal.h"
#include "game/match/match_engine.h"

namespace Marivo {

void MatchEngine::FollowLanguage(const std::string& defaultNameBefore, const std::string& botBefore) {
  if (userName.empty() || userName == defaultNameBefore) userName = Text("default_username");
  if (opponentsElements.nameText == defaultNameBefore) opponentsElements.SetName(userName);
  if (!match_ || match_->rivalDisplayName_ != botBefore) return;
  match_->rivalDisplayName_ = Text("bot");
  if (playersElements.nameText == botBefore) playersElements.SetName(match_->rivalDisplayName_);
}

void MatchEngine::EnterMatch() {
  Log(std::string("ENTER ") + GameModeName(gameMode_) + " MATCH");
  HideAimingAids();
  OpponentsAttackProcessStarted = turnPassesToRival_ = false;
  nextAttackinfo.reset();
  alreadyOut = playAgainPressed = isMatchFinished = youWon = rivalInfoFilledUp = false;

  std::vector<Ship>& fleet = economy_.PlayerFleet();
  if (!FleetObeysRules(fleet)) {
    // No placed fleet yet (or a broken one): the player gets a random arrangement rather
    // than a match that cannot be played.
    Grid scratch;
    GetRandomShipsInfo(scratch, fleet);
    Log("NO VALID FLEET: RANDOM FLEET PLACED");
  }
  for (Ship& ship : fleet) ship.Reset();

  computerLevel_ = ComputerLevelFromStored(economy_.ComputerLevelStored());
  engine::Random& random = *engine_.random;
  std::string analyticsValue;
  switch (gameMode_) {
    case GameMode::PRACTICE: {
      const bool youStart = random.Range(0, 2) == 0;
      DropMatch();
      match_ = std::make_unique<MarivoMatch>(*this, youStart, Text("bot"), "rivalID", false, false);
      analyticsValue = "PRACTICA";
      break;
    }
    case GameMode::FAKE_ONLINE:
    case GameMode::ONLINE: {
      if (gameMode_ == GameMode::ONLINE && !findingTimeOver) {
        const auto rival = online_ ? online_->RivalFromRoom() : std::nullopt;
        if (!rival) {
          engine_.system->ShowAlert("Error", "The connected participants list is less than 2.");
          return;
        }
        DropMatch();
        match_ = std::make_unique<MarivoMatch>(*this, rival->youStart, rival->displayName, rival->participantId,
                                               true, false, online_->NewHandshake());
        Log("OPEN MATCH: TRUE ONLINE");
        analyticsValue = "REAL_ONLINE";
        break;
      }
      const bool youStart = random.Range(0, 2) == 0;
      const auto& names = economy_.ComputerNames();
      const std::string name =
          names.empty() ? Text("bot") : names[static_cast<size_t>(random.Range(0, static_cast<int>(names.size())))];
      const bool online = gameMode_ == GameMode::ONLINE;
      DropMatch();
      match_ = std::make_unique<MarivoMatch>(*this, youStart, name, "rivalID", online, online);
      Log("OPEN MATCH: FAKE ONLINE");
      analyticsValue = "FAKE_ONLINE";
      break;
    }
    default:
      Log("ENTER MATCH");
      return;
  }
  // The one place that knows what kind of seat each side has.
  playerSeat_ = std::make_unique<PlayerSeat>(*this);
  if (!match_->ComputerPlays())
    rivalSeat_ = MakeOnlineRivalSeat(online_);
  else if (TestShooting())
    rivalSeat_ = MakeScriptSeat(*this, match_->isOnline_);
  else
    rivalSeat_ = MakeComputerSeat(*this, match_->isOnline_);
  matchStats_ = MatchStats{};
  matchStats_.startTime = Now();
  if (screenChanges_) screenChanges_->FadeToChangeLayer(Marivo_Action::Open_Match, false);
  ReportEvent("PARTIDA_INICIADA", analyticsValue);
  // The level of a match against the computer, beside its start; the Normal computer's
  // matches send only what they always sent.
  if (match_ && match_->ComputerPlays() && computerLevel_ != ComputerLevel::Normal)
    ReportEvent("NIVEL_IA", computerLevel_ == ComputerLevel::Easy ? "FACIL" : "DIFICIL");
  Log("ENTER MATCH");
}

namespace {

// The pre-match screen's play actions of practice and just-play: both clear the HUDs and
// enter the match of the chosen mode.
void PlayFromPreMatch(MatchEngine& gm, Marivo_Layer activeLayer) {
  if (activeLayer != Marivo_Layer::PreMatch) return;
  gm.PlaySound("click");
  for (HudElements* hud : {&gm.PlayersElements(), &gm.OpponentsElements()}) {
    hud->SetName("");
    hud->SetAvatar(std::nullopt);
    hud->SetShip(std::nullopt);
  }
  gm.EnterMatch();
}

}  // namespace

void MatchEngine::PlayPractice() { PlayFromPreMatch(*this, ActiveLayer()); }

void MatchEngine::PlayFakeOnline() { PlayFromPreMatch(*this, ActiveLayer()); }

void MatchEngine::ShowGameLayer() {
  if (screenChanges_) screenChanges_->GameLayerShown();
  WinWindow_.OnHidden();
  LoseWindow_.OnHidden();
  gameLayerShown = true;
  alreadyOut = false;
  findingTimeOver = false;
  if (match_) match_->SetStatus(MatchStatus::WAITING_FOR_MATCH_INFO);
  pacing_.Clear();
  // Read at each match's start, before the screen restarts its clips at the same speed.
  pacing_.SetSpeed(economy_.FastAnimations() ? MatchPacing::kFastSpeed : 1.0f);
  if (screen_) {
    screen_->SetInteger("StartTurn", 0);
    screen_->SetTrigger("Restart");
  }
  InitGameItself();
}

void MatchEngine::InitGameItself() {
  if (TestShooting()) {
    TEST_ATTACK_INDEX = 4;
    TEST_SHOW_DEBUG = false;
  }
  playersElements.Hide();
  opponentsElements.Hide();
  if (sounds_) sounds_->PlayMusic("music_game", 0.6f);
}

void MatchEngine::CreateGrid(bool isEnemyGrid) {
  if (!match_) return;
  (isEnemyGrid ? match_->rivalsGrid_ : match_->myGrid_).emplace();
  if (screen_) screen_->GridCreated(isEnemyGrid);
}

void MatchEngine::DeleteGrids() {
  if (match_) {
    match_->myGrid_.reset();
    match_->rivalsGrid_.reset();
  }
  if (screen_) screen_->GridsDeleted();
}

void MatchEngine::FillGridsWithShipsInfo() {
  if (!match_) return;
  PlacePlayersShipsInGameGrid();
  SetShipInfoInOccupiedSquares(*match_->myGrid_, match_->myShips_);
  PlaceEnemysShipsInGameGrid();
  SetShipInfoInOccupiedSquares(*match_->rivalsGrid_, match_->rivalShips_);
}

void MatchEngine::PressPlayAgain() {
  if (ActiveLayer() != Marivo_Layer::Game) return;
  PlaySound("click");
  DeleteWinLoseMusic();
  playAgainPressed = true;
  Log("playAgainPressed = true");
  if (!match_) {
    // The rival has gone: leaving the room brings the pre-match screen back.
    if (online_) online_->LeaveRoom();
    return;
  }
  if (match_->isOnline_) {
    if (online_) online_->CancelOnlineMatch();
    return;
  }
  DropMatch();
  for (HudElements* hud : {&playersElements, &opponentsElements}) {
    hud->SetName("");
    hud->SetAvatar(std::nullopt);
    hud->SetShip(std::nullopt);
  }
  // An interstitial, when one is ready, covers the change to the pre-match screen.
  if (screenChanges_) screenChanges_->ADS_ShowInterstitial(AfterInterstitial::OPEN_PREMATCH);
}

void MatchEngine::OpenEndWindow(bool won) {
  EndWindow& window = won ? WinWindow_ : LoseWindow_;
  // The last attack may have been the rival's special: its warning goes with the match.
  if (opponentsSpecialAttackEffect.isVisible) opponentsSpecialAttackEffect.Hide();
  window.OnShown();
  economy_.SetRewardedWinWindow(&window);  // the double-coins reward doubles what this window shows
  resultShownAt_ = Now();
  if (sounds_) {
    sounds_->StopMusic(false);
    DeleteWinLoseMusic();
    winLoseAS = sounds_->PlayManualSound(won ? "win_jingle" : "lose_jingle", nullptr, 1);
  }
}

void MatchEngine::ResetForMainMenu() {
  DeleteGrids();
  alreadyOut = playAgainPressed = findingTimeOver = false;
  // The room goes back to "no room" with the online subsystem's room state.
  DropMatch();
  WinWindow_.OnHidden();
  LoseWindow_.OnHidden();
  gameLayerShown = false;
}

void MatchEngine::PrepareForPreMatch() {
  alreadyOut = findingTimeOver = false;
  WinWindow_.OnHidden();
  LoseWindow_.OnHidden();
}

void MatchEngine::PrepareForFindingMatch() {
  alreadyOut = false;
  findingTimeOver = false;
}

void MatchEngine::DeleteWinLoseMusic() {
  if (winLoseAS != nullptr && sounds_) sounds_->DeleteManualAudioSource(winLoseAS);
  winLoseAS = nullptr;
}

void MatchEngine::SetEventReport(EventReport report) {
  report_ = std::move(report);
  WinWindow_.report = LoseWindow_.report = report_;
}

void MatchEngine::HideAimingAids() {
  atomicScreenEffectShown = false;
  missilePanel = MissilePanel{};
  powerUpAttackBlackCurtain.ShowReticula(false);
  powerUpAttack = false;
  aimRangePainted_ = false;
  powerUpAttackMarks.clear();
  nextpowerUpAttackCoords.clear();
}

void MatchEngine::DropMatch() {
  economy_.SetRewardedWinWindow(nullptr);
  HideAimingAids();
  ApplyLeave(Side::Player);
  model_.reset();
  playerSeat_.reset();
  rivalSeat_.reset();
  pacing_.Clear();
  if (!match_) return;
  engine_.scheduler.StopAll(match_.get());
  match_.reset();
  if (screen_) screen_->GridsDeleted();
}

void MatchEngine::MatchTick(float dt) {
  if (!match_) return;
  // The steps of the pacing that came due, before anything of the match reads the turn.
  pacing_.Advance(Now(), dt);
  WakeForPacing();
  if (ActiveLayer() != Marivo_Layer::Game || !match_) return;
  MarivoMatch& match = *match_;
  if (match.onlineInfoValidator_->RivalInfoHeld() && !rivalInfoFilledUp) {
    Log("Setting opponents avatar " + std::to_string(match.rivalAvatarIndex_));
    playersElements.SetAvatar(economy_.AvatarSprite(match.rivalAvatarIndex_));
    rivalInfoFilledUp = true;
  }
  switch (match.status_) {
    case MatchStatus::WAITING_FOR_MATCH_INFO:
      if (!match.onlineInfoValidator_->IsValidated()) {
        if (online_) online_->HandshakeTick(match);
        return;
      }
      playersElements.InitHUD(*this, &match.myShips_, false);
      opponentsElements.InitHUD(*this, &match.rivalShips_, true);
      if (screenChanges_) screenChanges_->SetActionAndFade(Marivo_Action::Close_FindingMatch);
      // Both players' information is in: the banner shows for the rest of the match.
      if (screenChanges_) screenChanges_->ShowBanner();
      FillGridsWithShipsInfo();
      CreateModel();
      if (screen_) screen_->SetInteger("StartTurn", match.youAreFirstPlayer_ ? 1 : 2);
      match.SetStatus(MatchStatus::TRANSITION);
      pacing_.Opening(match.youAreFirstPlayer_ ? Side::Player : Side::Rival);
      WakeForPacing();
      break;
    case MatchStatus::TRANSITION:
      break;
    case MatchStatus::MY_TURN:
      UpdateTurnTimer();
      break;
    case MatchStatus::OTHERS_TURN:
      if (!OpponentsAttackProcessStarted && nextAttackinfo && !nextAttackinfo->rowCols_.empty())
        AttackToMe(pacing_.RivalLeadIn(nextAttackinfo->type_ != Marivo_AttackType::BASIC));
      break;
  }
}

// ---- The model and its record ----

namespace {

Loadout LoadoutOfHud(const HudElements& hud) {
  Loadout loadout;
  for (const PowerUpInGame& button : hud.powerUpList)
    loadout.slots.push_back({button.attackType_, button.catalogueCooldown, 0});
  return loadout;
}

}  // namespace

void MatchEngine::CreateModel() {
  MarivoMatch& match = *match_;
  MatchSetup setup;
  setup.mode = !match.isOnline_ ? GameModeName(gameMode_) : match.isFakeOnline_ ? "ONLINE_EMULATED" : "ONLINE";
  setup.seed = engine_.random->Seed();
  // The HUD on the rival's board shows the local player, and the other way round.
  setup.names = {opponentsElements.nameText, playersElements.nameText};
  setup.fleets = {match.myShips_, match.rivalShips_};
  setup.loadouts = {LoadoutOfHud(opponentsElements), LoadoutOfHud(playersElements)};
  setup.loadouts[1].unchecked = TestShooting();
  setup.first = match.youAreFirstPlayer_ ? Side::Player : Side::Rival;
  // Against the computer in practice or just-play, the game commits to its fleet before
  // the first shot (docs/fairness.md). Not in an emulated online match, whose rival
  // passes for a person. No salt from the system's source: the match goes on unsealed.
  if (match.ComputerPlays() && !match.isOnline_) {
    if (const auto salt = NewSealSalt()) {
      setup.rivalSeal = FleetSeal(match.rivalShips_, *salt);
      setup.rivalSalt = SaltHex(*salt);
    } else {
      Log("RIVAL FLEET NOT SEALED: NO RANDOM SALT");
    }
  }
  std::string error;
  model_ = MatchModel::Create(std::move(setup), &error);
  recordKept_ = false;
  // Both fleets were checked on their way in (the placement rules, the match information).
  if (!model_) Log("MATCH MODEL NOT BUILT: " + error);
  assert(model_);
  // The model is the only place an attack is resolved; the screen's boards follow it.
  if (model_) model_->Listen([this](const MatchEvent& event) { ShowOnBoards(event); });
}

void MatchEngine::KeepRecord() {
  if (!model_ || recordKept_ || !recordStore_) return;
  recordKept_ = true;
  if (const auto error = recordStore_->Keep(model_->Record())) Log("MATCH RECORD NOT KEPT: " + *error);
}

void MatchEngine::ApplyLeave(Side side) {
  if (!model_ || model_->Over()) return;
  model_->Apply(MatchCommand::Leave(side, Now() - matchStats_.startTime));
  KeepRecord();
}

void MatchEngine::RivalLeft() { ApplyLeave(Side::Rival); }

// ---- Board and fleet ----------------------------------------------------------------

std::vector<RowCol> MatchEngine::GetShipSquaresCoords(int row, int col, ShipDirection direction, int shipSize) {
  return Marivo::GetShipSquaresCoords(row, col, direction, shipSize);
}

void MatchEngine::GetRandomShipsInfo(Grid& grid, std::vector<Ship>& shipsInfo) {
  Marivo::GetRandomShipsInfo(grid, shipsInfo, *engine_.random);
}

void MatchEngine::SetShipInfoInOccupiedSquares(Grid& grid, const std::vector<Ship>& shipsInfo) {
  Marivo::SetShipInfoInOccupiedSquares(grid, shipsInfo);
}

std::optional<std::string> MatchEngine::GetStringFromShipsInfo(const std::optional<std::vector<Ship>>& shipsInfo) {
  return Marivo::GetStringFromShipsInfo(shipsInfo);
}

std::optional<std::vector<Ship>> MatchEngine::GetShipsInfoFromString(const std::string& rawInfo) {
  return Marivo::GetShipsInfoFromString(rawInfo);
}

void MatchEngine::PlacePlayersShipsInGameGrid() {
  if (!match_) return;
  CreateGrid(false);
  const auto& ships = economy_.ShipsCatalogue();
  const int own = economy_.PlayerShipIndex();
  const int skin =
      own >= 0 && static_cast<size_t>(own) < ships.size() ? ships[static_cast<size_t>(own)].shipSpriteID_ : 0;
  for (const Ship& ship : match_->myShips_) {
    ShipPicture picture;
    picture.size = ship.size_;
    picture.direction = ship.direction_;
    picture.rotation = ShipRotationDegrees(ship.direction_);
    picture.skin = "ship_" + std::to_string(skin) + "_" + std::to_string(ship.size_);
    match_->myGrid_->At(ship.originSquare_).shipImage = picture;
  }
}

void MatchEngine::PlaceEnemysShipsInGameGrid() {
  if (!match_) return;
  CreateGrid(true);
  const int rivalSkin = match_->rivalShipIndex_;
  const auto& ships = economy_.ShipsCatalogue();
  const int skin = rivalSkin >= 0 && static_cast<size_t>(rivalSkin) < ships.size()
                       ? ships[static_cast<size_t>(rivalSkin)].shipSpriteID_
                       : 0;
  for (const Ship& ship : match_->rivalShips_) {
    ShipPicture picture;
    picture.size = ship.size_;
    picture.direction = ship.direction_;
    picture.rotation = ShipRotationDegrees(ship.direction_);
    picture.skin = "ship_" + std::to_string(skin) + "_" + std::to_string(ship.size_);
    picture.shipColor = {0, 0, 0, 0};  // invisible until sunk
    picture.shadowColor.reset();
    match_->rivalsGrid_->At(ship.originSquare_).shipImage = picture;
  }
}

}  // namespace Marivo
